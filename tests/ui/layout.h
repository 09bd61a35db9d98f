/*
 * Holds the expected geometry and stacking as data. The look test walks the rows once, compares
 * each rectangle with the element's geometry and gathers the names per window, then matches those
 * names against the window's real child order. Moving or dropping a row therefore fails the test
 * even when every rectangle is right.
 */
#pragma once

#include <QRect>

// Every element of both windows in logical pixels, listed from the bottom of each window's stack to the
// top.
struct ElementPlace {
    // The look test takes "frmMain" as the main window and any other value as the notice.
    const char* window;
    // Unique only together with the window: both have a Label1, for example.
    const char* name;
    // Left, top, width and height, relative to the window; {200, 72, 105, 65} has its last column
    // at 304.
    QRect pixels;
};

// Only the order within one window counts. Shape7 follows Shape8 at 8 pixels less each way and the
// same size, so it covers all but an 8-pixel strip at the right and bottom.
inline const ElementPlace layout[] = {
    {"frmMain", "Shape8", {200, 72, 105, 65}},  {"frmMain", "Shape7", {192, 64, 105, 65}},
    {"frmMain", "Shape6", {128, 152, 177, 65}}, {"frmMain", "Shape4", {120, 144, 178, 65}},
    {"frmMain", "Shape3", {128, 16, 177, 41}},  {"frmMain", "l1", {120, 8, 177, 41}},
    {"frmMain", "Label1", {128, 144, 73, 17}},  {"frmMain", "Label2", {216, 144, 81, 17}},
    {"frmMain", "Line1", {208, 144, 1, 64}},    {"frmMain", "lblPCI", {128, 160, 65, 17}},
    {"frmMain", "lblSpd", {192, 64, 73, 33}},   {"frmMain", "Label3", {264, 75, 25, 17}},
    {"frmMain", "lblpci3", {128, 192, 65, 17}}, {"frmMain", "lblpci2", {128, 176, 65, 17}},
    {"frmMain", "AGP2", {216, 176, 65, 17}},    {"frmMain", "AGP3", {216, 192, 65, 17}},
    {"frmMain", "AGP", {216, 160, 65, 17}},     {"frmMain", "Label4", {8, 5, 97, 17}},
    {"frmMain", "Shape1", {12, 28, 66, 40}},    {"frmMain", "Shape2", {128, 72, 49, 65}},
    {"frmMain", "Shape5", {12, 77, 65, 25}},    {"frmMain", "Label5", {200, 88, 89, 33}},
    {"frmMain", "Label6", {40, 237, 281, 17}},  {"frmMain", "Label7", {8, 112, 97, 105}},
    {"frmMain", "Shape10", {87, 23, 19, 41}},   {"frmMain", "DN", {88, 46, 17, 17}},
    {"frmMain", "Up", {88, 24, 17, 17}},        {"frmMain", "lstMult", {120, 64, 49, 67}},
    {"frmMain", "txtBus", {8, 24, 65, 39}},     {"frmMain", "cmdExit", {0, 233, 41, 17}},
    {"frmMain", "cmdCalc", {8, 72, 65, 25}},    {"frmNote", "Label2", {16, 8, 201, 17}},
    {"frmNote", "Label1", {16, 24, 201, 113}},  {"frmNote", "Shape1", {0, 0, 235, 176}},
    {"frmNote", "chk", {104, 152, 121, 17}},    {"frmNote", "Command1", {8, 150, 41, 20}},
};

/*
 * Watches an X display for new top-level windows and reports, for each one, the moment the server maps it
 * and the moment its whole area has been drawn at least once.
 *
 * Prints one line per fact, flushed at once, times in microseconds of the wall clock (CLOCK_REALTIME, the
 * clock of bash's EPOCHREALTIME):
 *   ready                      the watcher listens; windows created from now on are seen
 *   map 0xWINDOW TIME          the server mapped the top-level window
 *   frame 0xWINDOW TIME        every pixel of the mapped window has been drawn since it was mapped
 *
 * A Damage object is made on each top-level window as soon as the server reports it created, well before
 * the program that owns it can draw, so no drawing is missed. Drawing into a window that is not mapped
 * damages nothing, and a window whose background is None (as Qt's are) is not painted by the server when
 * it is mapped, so the damage after the map is what the program draws. A window whose background is set
 * is filled by the server on the map; such a window reports its frame at once, which says nothing about
 * the program: use only the map time for those.
 *
 * Build: cc -O2 firstframe.c -o firstframe $(pkg-config --cflags --libs xcb xcb-damage)
 */
#define _POSIX_C_SOURCE 199309L
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

enum { max_windows = 64 };

struct watched {
    xcb_window_t window;
    xcb_damage_damage_t damage;
    uint16_t width, height;
    int mapped, framed;
    unsigned char* drawn; /* one byte per pixel, set once the pixel is damaged after the map */
    long left;            /* pixels not drawn yet */
};

static struct watched windows[max_windows];

static long long now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

static struct watched* find(xcb_window_t window) {
    for (int i = 0; i < max_windows; ++i)
        if (windows[i].window == window)
            return &windows[i];
    return NULL;
}

static void forget(struct watched* w) {
    free(w->drawn);
    memset(w, 0, sizeof *w);
}

static void start_coverage(struct watched* w) {
    free(w->drawn);
    w->drawn = calloc((size_t)w->width * w->height + 1, 1);
    if (!w->drawn) {
        fprintf(stderr, "firstframe: out of memory\n");
        exit(1);
    }
    w->left = (long)w->width * w->height;
}

static void watch(xcb_connection_t* c, xcb_window_t window, uint16_t width, uint16_t height) {
    struct watched* w = find(window);
    if (!w)
        w = find(XCB_NONE);
    if (!w)
        return; /* more windows than anyone here starts at once */
    if (w->window == window)
        return;
    w->window = window;
    w->width = width;
    w->height = height;
    w->damage = xcb_generate_id(c);
    xcb_damage_create(c, w->damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(c);
}

static void draw(struct watched* w, int x, int y, int width, int height) {
    if (!w->mapped || w->framed)
        return;
    int x1 = x < 0 ? 0 : x, y1 = y < 0 ? 0 : y;
    int x2 = x + width > w->width ? w->width : x + width;
    int y2 = y + height > w->height ? w->height : y + height;
    for (int row = y1; row < y2; ++row) {
        unsigned char* pixel = w->drawn + (size_t)row * w->width;
        for (int col = x1; col < x2; ++col)
            if (!pixel[col]) {
                pixel[col] = 1;
                --w->left;
            }
    }
    if (w->left == 0) {
        w->framed = 1;
        printf("frame 0x%x %lld\n", w->window, now_us());
        fflush(stdout);
    }
}

int main(void) {
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "firstframe: cannot open the display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present) {
        fprintf(stderr, "firstframe: the display has no DAMAGE extension\n");
        return 1;
    }
    xcb_damage_query_version_reply_t* version =
        xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL);
    if (!version) {
        fprintf(stderr, "firstframe: DAMAGE does not answer\n");
        return 1;
    }
    free(version);
    const uint8_t damage_notify = ext->first_event + XCB_DAMAGE_NOTIFY;

    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        fprintf(stderr, "firstframe: cannot watch the root window (error %d)\n", error->error_code);
        return 1;
    }
    puts("ready");
    fflush(stdout);

    xcb_generic_event_t* event;
    while ((event = xcb_wait_for_event(c))) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const xcb_create_notify_event_t* e = (const xcb_create_notify_event_t*)event;
            if (e->parent == root)
                watch(c, e->window, e->width, e->height);
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const xcb_configure_notify_event_t* e = (const xcb_configure_notify_event_t*)event;
            struct watched* w = find(e->window);
            if (w && (w->width != e->width || w->height != e->height)) {
                w->width = e->width;
                w->height = e->height;
                /* A window resized while shown must be drawn whole again at its new size. */
                if (w->mapped && !w->framed)
                    start_coverage(w);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const xcb_map_notify_event_t* e = (const xcb_map_notify_event_t*)event;
            const long long t = now_us();
            struct watched* w = find(e->window);
            if (!w) {
                /* Created before the watcher listened: watch it from now on. */
                xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, e->window), NULL);
                if (g) {
                    watch(c, e->window, g->width, g->height);
                    free(g);
                }
                w = find(e->window);
            }
            printf("map 0x%x %lld\n", e->window, t);
            fflush(stdout);
            if (w && !w->mapped) {
                w->mapped = 1;
                start_coverage(w);
            }
        } else if (type == XCB_UNMAP_NOTIFY) {
            const xcb_unmap_notify_event_t* e = (const xcb_unmap_notify_event_t*)event;
            struct watched* w = find(e->window);
            if (w)
                w->mapped = w->framed = 0;
        } else if (type == XCB_DESTROY_NOTIFY) {
            const xcb_destroy_notify_event_t* e = (const xcb_destroy_notify_event_t*)event;
            struct watched* w = find(e->window);
            if (w)
                forget(w); /* the server frees the Damage object with its drawable */
        } else if (type == damage_notify) {
            const xcb_damage_notify_event_t* e = (const xcb_damage_notify_event_t*)event;
            struct watched* w = find(e->drawable);
            if (w)
                draw(w, e->area.x, e->area.y, e->area.width, e->area.height);
        }
        free(event);
    }
    fprintf(stderr, "firstframe: the display closed\n");
    return 1;
}

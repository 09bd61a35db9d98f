#pragma once

#include "ui/frmmain.h"
#include "uitest.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <utility>

// The calculator window open on its own, its elements at hand, and the ways a person fills it in.
class MainWindowTest : public UiTest {
protected:
    void Open() {
        main = new ui::frmMain;
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        txtBus = Find<QLineEdit>(main, "txtBus");
        lstMult = Find<QListWidget>(main, "lstMult");
        cmdCalc = Find<QPushButton>(main, "cmdCalc");
        Up = Find<QPushButton>(main, "Up");
        DN = Find<QPushButton>(main, "DN");
        l1 = Find<QLabel>(main, "l1");
        lblSpd = Find<QLabel>(main, "lblSpd");
    }

    void Activate() {
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }

    // Replaces the bus text as a user would: select all, type.
    void Type(const QString& text) {
        txtBus->setFocus();
        QTest::keyClick(txtBus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(txtBus, text);
    }

    void ClickItem(int row) {
        QListWidgetItem* item = lstMult->item(row);
        ASSERT_NE(nullptr, item);
        lstMult->scrollToItem(item);
        QTest::mouseClick(lstMult->viewport(), Qt::LeftButton, {}, lstMult->visualItemRect(item).center());
    }

    // The divider captions as a person reads them, down the PCI column and then down the AGP column: the
    // labels on the panel of the divider results, below the column headings at its top.
    QStringList Captions() const {
        const QRect panel = main->findChild<QWidget*>(QStringLiteral("Shape4"))->geometry();
        QList<QLabel*> labels;
        for (QLabel* label : main->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (panel.contains(label->geometry()) && label->y() > panel.y())
                labels << label;
        }
        std::ranges::sort(labels, {}, [](const QLabel* label) { return std::pair(label->x(), label->y()); });
        QStringList texts;
        for (const QLabel* label : labels)
            texts << label->text();
        return texts;
    }

    QStringList Items() const {
        QStringList texts;
        for (int i = 0; i < lstMult->count(); ++i)
            texts << lstMult->item(i)->text();
        return texts;
    }

    ui::frmMain* main = nullptr;
    QLineEdit* txtBus = nullptr;
    QListWidget* lstMult = nullptr;
    QPushButton* cmdCalc = nullptr;
    QPushButton* Up = nullptr;
    QPushButton* DN = nullptr;
    QLabel* l1 = nullptr;
    QLabel* lblSpd = nullptr;
};

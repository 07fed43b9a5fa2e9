#pragma once
// Driving modal dialogs from inside their loops: a run that hands control to the test once the
// dialog is active, and a watcher that answers the next message dialog and keeps what it said.
#include "controls/MessageDialog.h"
#include "controls/SkinButton.h"
#include "platform/Dialog.h"
#include "tests/controls_a/GuiHelpers.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace screentest {

// Runs the dialog modally; drive() runs inside its loop once it is active. A dialog still open
// afterwards is ended with leftOpen; one that ends at once leaves the timer unfired for good.
inline int RunModal(CDialog& dialog, const std::function<void()>& drive, int leftOpen = -99) {
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (dialog.IsWindow() && !dialog.IsEnded()) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return QApplication::activeWindow() == dialog.GetSafeHwnd(); }));
            drive();
            if (dialog.IsWindow() && !dialog.IsEnded())
                dialog.EndDialog(leftOpen);
        }
    });
    timer.start(0);
    return dialog.DoModal();
}

// Answers the next message dialog and keeps its text and title.
struct MessageWatch {
    QStringList texts;
    QStringList titles;

    // With its OK or Cancel button.
    void ArmOnce(bool ok = true) {
        Arm([ok](CMessageDialog* dialog) {
            CSkinButton* button = ok ? dialog->OkButton() : dialog->CancelButton();
            if (!button) {
                ADD_FAILURE() << "the message has no such button";
                dialog->EndDialog(IDCANCEL);
                return;
            }
            guitest::Click(button->GetSafeHwnd(), QPoint(30, 15));
        });
    }
    // With the Enter key.
    void ArmEnterOnce() {
        Arm([](CMessageDialog* dialog) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : dialog->GetSafeHwnd(),
                            Qt::Key_Return);
        });
    }

private:
    void Arm(std::function<void(CMessageDialog*)> answer) {
        QTimer::singleShot(0, [this, answer = std::move(answer)] {
            CMessageDialog* dialog = nullptr;
            (void)QTest::qWaitFor([&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible())
                        if (auto* m = dynamic_cast<CMessageDialog*>(CWnd::FromWidget(w)))
                            dialog = m;
                return dialog != nullptr;
            });
            if (!dialog || !QTest::qWaitFor([&] {
                    return QApplication::activeWindow() == dialog->GetSafeHwnd();
                })) {
                ADD_FAILURE() << "no message dialog";
                return;
            }
            texts << dialog->GetText();
            titles << dialog->GetTitle();
            answer(dialog);
        });
    }
};

} // namespace screentest

#pragma once
// Input handling the program's text boxes share: whatever the user adds (typed keys, pasting,
// dropping, an input method's commit) passes through the box's fitting first (length limits,
// digits, line counts) before it lands, and only the left button acts on the text: the middle
// button's selection paste would pass the fitting by, and the right button does nothing.
//
// Use: derive the box's editor from FittedLineInput or FittedTextInput and give it Fit (and
// InputCut when a cut input is reported).
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QString>

#include <type_traits>

namespace fitted_input {
// Printable text a key press types, or nothing for keys that edit or move.
QString TypedText(const QKeyEvent* e);
} // namespace fitted_input

template <class Base> class FittedInput : public Base {
    static constexpr bool kHasLines = std::is_base_of_v<QPlainTextEdit, Base>;

public:
    using Base::Base;

    // Puts text in at the selection as typing would.
    void InsertFitted(const QString& typed) {
        bool cut = false;
        const QString text = Fit(typed, &cut);
        if (!text.isEmpty()) {
            if constexpr (kHasLines)
                this->insertPlainText(text);
            else
                this->insert(text);
        }
        if (cut)
            InputCut();
    }

protected:
    // What of typed may replace the selection; *cut tells whether the fitting left some out.
    virtual QString Fit(const QString& typed, bool* cut) const = 0;
    // Told after an input was cut short.
    virtual void InputCut() {}

    void keyPressEvent(QKeyEvent* e) override {
        if (!this->isReadOnly() && TakeKey(e)) {
            e->accept();
            return;
        }
        Base::keyPressEvent(e);
    }
    void inputMethodEvent(QInputMethodEvent* e) override {
        if (this->isReadOnly() || e->commitString().isEmpty()) {
            Base::inputMethodEvent(e);
            return;
        }
        // The composition (preedit) shows as it comes; only the commit is fitted.
        bool cut = false;
        const QString text = Fit(e->commitString(), &cut);
        QInputMethodEvent fitted(e->preeditString(), e->attributes());
        fitted.setCommitString(text, e->replacementStart(), e->replacementLength());
        Base::inputMethodEvent(&fitted);
        if (cut)
            InputCut();
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            Base::mousePressEvent(e);
        else
            e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            Base::mouseReleaseEvent(e);
        else
            e->accept();
    }

private:
    bool TakeKey(const QKeyEvent* e) {
        if (e->matches(QKeySequence::Paste)) {
            InsertFitted(QApplication::clipboard()->text());
            return true;
        }
        if (kHasLines && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
            InsertFitted(QStringLiteral("\n"));
            return true;
        }
        const QString typed = fitted_input::TypedText(e);
        if (typed.isEmpty())
            return false;
        InsertFitted(typed);
        return true;
    }
};

using FittedLineInput = FittedInput<QLineEdit>;

class FittedTextInput : public FittedInput<QPlainTextEdit> {
public:
    using FittedInput::FittedInput;

protected:
    void insertFromMimeData(const QMimeData* source) override {
        if (source && source->hasText() && !isReadOnly())
            InsertFitted(source->text());
    }
};

/*
 * Implements the caption box: a child window that hosts a Qt plain-text editor and routes its
 * input and change signals back to the box. The box holds the colour, font, box rectangle and last
 * accepted text. Each edit passes through FitTyped before insertion and TextChanged after it;
 * TextChanged puts back an over-limit text and otherwise refits the box around the lines. Setters
 * called before the window exists only store their values, and OnCreate then applies the font and
 * colour to the new editor.
 */
#include "photoedit/PhotoTextBox.h"

#include "controls/EditText.h"
#include "controls/FittedInput.h"
#include "library/CaptionFont.h"
#include "library/PhotoItem.h"
#include "photoedit/CaptionText.h"
#include "photoedit/PhotoEditHost.h"

#include <QFontMetrics>
#include <QPointer>
#include <QTextCursor>

#include <algorithm>

namespace {

// Frameless, unwrapped, with no scroll bars, margin or background fill, so only the glyphs are
// drawn over the photo painted behind the box.
class CaptionEditor : public FittedTextInput {
public:
    CaptionEditor(CPhotoTextBox* owner, QWidget* parent) : FittedTextInput(parent), m_owner(owner) {
        setFrameShape(QFrame::NoFrame);
        setContextMenuPolicy(Qt::NoContextMenu);
        setAcceptDrops(false);
        setTabChangesFocus(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QPlainTextEdit::NoWrap);
        document()->setDocumentMargin(0);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        connect(this, &QPlainTextEdit::textChanged, this, [this] { m_owner->TextChanged(); });
    }

protected:
    // The text about to be inserted is passed to the owner to be cut to the caption limits; the
    // flag argument is not used.
    QString Fit(const QString& typed, bool*) const override { return m_owner->FitTyped(typed); }
    void keyPressEvent(QKeyEvent* e) override {
        // A caption has no tabs, and the box keeps the focus.
        if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
            e->accept();
            return;
        }
        FittedTextInput::keyPressEvent(e);
    }

private:
    CPhotoTextBox* m_owner;
};

} // namespace

struct CPhotoTextBox::Editor {
    // QPointer turns null if Qt deletes the editor, which is why each use checks it.
    QPointer<CaptionEditor> edit;
};

CPhotoTextBox::CPhotoTextBox()
    : m_editor(std::make_unique<Editor>()), m_crText(CPhotoItem::kDefaultCaptionColor),
      m_lf(DefaultCaptionFont()) {}

CPhotoTextBox::~CPhotoTextBox() {
    DestroyWindow();
}

BOOL CPhotoTextBox::CreateBox(const CRect& rect, CWnd* view, bool visible) {
    m_rcBox = rect;
    return Create(WS_CHILD | (visible ? WS_VISIBLE : 0), rect, view, kId);
}

int CPhotoTextBox::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // The editor is a child of the box's window, and the focus proxy means focusing the box
    // focuses the editor.
    auto* edit = new CaptionEditor(this, GetSafeHwnd());
    m_editor->edit = edit;
    GetSafeHwnd()->setFocusProxy(edit);
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->viewport()->setCursor(*LoadAppCursor(kTextCursor));
    // Built from m_lf, so a font set before the window existed is applied; SetTextColor does the
    // same for the colour.
    m_font.CreateFontIndirect(&m_lf);
    edit->setFont(m_font.ToQFont());
    SetTextColor(m_crText);
    edit->setGeometry(0, 0, cs->cx, cs->cy);
    edit->show();
    return 0;
}

QWidget* CPhotoTextBox::GetEditor() const {
    return m_editor->edit.data();
}

void CPhotoTextBox::OnSize(UINT, int cx, int cy) {
    if (QWidget* edit = GetEditor())
        edit->setGeometry(0, 0, cx, cy);
}

BOOL CPhotoTextBox::OnEraseBkgnd(CDC* dc) {
    // With no painter the default erase is used.
    if (!m_painter)
        return CWnd::OnEraseBkgnd(dc);
    CRect client;
    GetClientRect(&client);
    POINT topLeft{0, 0};
    // The box's client origin is taken through screen coordinates into the view's client
    // coordinates, which is the area the painter expects.
    ClientToScreen(&topLeft);
    if (CWnd* view = GetParent())
        view->ScreenToClient(&topLeft);
    m_painter(dc,
              CRect(topLeft.x, topLeft.y, topLeft.x + client.Width(), topLeft.y + client.Height()));
    return TRUE;
}

BOOL CPhotoTextBox::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursor(LoadAppCursor(kTextCursor));
    return TRUE;
}

void CPhotoTextBox::SetTextColor(COLORREF color) {
    m_crText = color;
    CaptionEditor* edit = m_editor->edit;
    if (!edit)
        return;
    QPalette pal = edit->palette();
    const QColor text = QColor::fromRgb(ToQRgb(color));
    // The text colour is set for every palette group so it does not change when focus leaves; the
    // transparent Base and Window let the painted photo show through.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Text, text);
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    edit->setPalette(pal);
    edit->viewport()->setPalette(pal);
    edit->viewport()->update();
}

void CPhotoTextBox::SetBoxFont(const LOGFONT& font) {
    m_lf = font;
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_lf);
    if (CaptionEditor* edit = m_editor->edit)
        edit->setFont(m_font.ToQFont());
    // A new font changes line widths and heights, so the box is refitted.
    Refit();
}

void CPhotoTextBox::SetText(const QString& caption) {
    QString shown = EditText::ToShownLineBreaks(caption);
    if (!CaptionText::Fits(shown))
        shown = CaptionText::FitInsertion(shown, QString(), QString());
    m_strAccepted = shown;
    if (CaptionEditor* edit = m_editor->edit) {
        // m_bSetting keeps TextChanged from reverting or refitting during this programmatic set.
        m_bSetting = true;
        edit->setPlainText(shown);
        edit->moveCursor(QTextCursor::End);
        m_bSetting = false;
    }
}

QString CPhotoTextBox::GetText() const {
    if (const CaptionEditor* edit = m_editor->edit)
        return EditText::ToStoredLineBreaks(edit->toPlainText());
    // Before the editor exists, or after it is gone, the last accepted text is returned.
    return EditText::ToStoredLineBreaks(m_strAccepted);
}

QString CPhotoTextBox::FitTyped(const QString& typed) const {
    const CaptionEditor* edit = m_editor->edit;
    if (!edit)
        return QString();
    const QTextCursor cursor = edit->textCursor();
    const QString all = edit->toPlainText();
    // The insertion replaces the selection, so the limits are checked against the text before its
    // start and after its end.
    return CaptionText::FitInsertion(typed, all.left(cursor.selectionStart()),
                                     all.mid(cursor.selectionEnd()));
}

void CPhotoTextBox::TextChanged() {
    CaptionEditor* edit = m_editor->edit;
    if (m_bSetting || !edit)
        return;
    const QString now = edit->toPlainText();
    if (!CaptionText::Fits(now)) {
        // Whatever way the text came in, a change beyond the limits is taken back.
        const int position = std::min(int(m_strAccepted.size()), edit->textCursor().position());
        m_bSetting = true;
        edit->setPlainText(m_strAccepted);
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(std::clamp(position, 0, int(m_strAccepted.size())));
        edit->setTextCursor(cursor);
        m_bSetting = false;
        return;
    }
    m_strAccepted = now;
    Refit();
}

void CPhotoTextBox::Refit() {
    const QFontMetrics metrics(m_font.ToQFont());
    const QStringList lines = m_strAccepted.split(u'\n');
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Lines take the larger of height and line spacing, and an empty text still counts one line.
    // Two lines with the widest at 80 and a line height of 16 give a 90x32 box.
    const int lineHeight = std::max(metrics.height(), metrics.lineSpacing());
    const int count = std::max(1, int(lines.size()));
    m_rcBox = CRect(m_rcBox.left, m_rcBox.top, m_rcBox.left + widest + 10,
                    m_rcBox.top + count * lineHeight);
    // Before the window exists only the rectangle is updated.
    if (!IsWindow())
        return;
    MoveWindow(&m_rcBox, TRUE);
    // The host redraws the view so the area the old, larger box covered is repainted.
    if (IPhotoEditHost* host = GetPhotoEditHost())
        host->RedrawCurrentView();
    Invalidate();
    if (IsWindowVisible())
        SetFocus();
}

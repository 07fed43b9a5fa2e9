#pragma once
// The caption box typed on the photo: a borderless multi-line box whose text shows over the
// photo in the caption's colour and font. It grows and shrinks with its text (widest line plus
// 10, one font height per line) and keeps the caption's limits on every change, whether typed,
// pasted or committed by an input method.
//
// The photo under the box is painted by the view it sits on (SetBackgroundPainter), so the
// box looks transparent.
#include "platform/Window.h"

#include <QString>
#include <functional>
#include <memory>

class CPhotoTextBox : public CWnd {
public:
    static constexpr UINT kId = 710;
    static constexpr int kTextCursor = 501;

    CPhotoTextBox();
    ~CPhotoTextBox() override;

    // A child of the view at rect (view client coordinates); hidden until shown.
    BOOL CreateBox(const CRect& rect, CWnd* view, bool visible);

    // Draws the part of the view under the box (rect, view client coordinates) with its
    // top-left corner at (0, 0) of the context.
    void SetBackgroundPainter(std::function<void(CDC*, const CRect&)> painter) {
        m_painter = std::move(painter);
    }

    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_crText; }
    // Takes the font and refits.
    void SetBoxFont(const LOGFONT& font);
    const LOGFONT& GetBoxFont() const { return m_lf; }
    // Caption text with "\r\n" between lines; a text beyond the limits is cut to them.
    void SetText(const QString& caption);
    QString GetText() const;

    // The box's place in view coordinates, as last moved.
    const CRect& GetBoxRect() const { return m_rcBox; }
    void SetBoxRect(const CRect& rect) { m_rcBox = rect; }
    // Sizes the box around its lines at its stored top-left corner and repaints.
    void Refit();

    QWidget* GetEditor() const;
    // Called by the editor inside; not for owners.
    QString FitTyped(const QString& typed) const;
    void TextChanged();

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnRButtonDown(UINT, CPoint) override {}

private:
    struct Editor;
    std::unique_ptr<Editor> m_editor;
    std::function<void(CDC*, const CRect&)> m_painter;
    COLORREF m_crText;
    LOGFONT m_lf;
    CFont m_font;
    CRect m_rcBox;
    QString m_strAccepted; // the last text within the limits (shown form)
    bool m_bSetting = false;
};

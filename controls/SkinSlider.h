#pragma once
// A horizontal slider drawn entirely by itself: a framed panel with a title, a shaded track,
// end marks, a triangular thumb below the track and labels at both ends.
//
// Use: create it as a visible child with its control ID, set m_strTitle, m_bShowValues and the
// texts, then the range and position (SetRange/SetPos or the TBM_ messages). The owner
// receives WM_HSCROLL with the low word SB_THUMBPOSITION (a click on the track, or a key) or
// SB_THUMBTRACK (dragging), the high word the new position (16 bits; read GetPos for negative
// ranges) and the slider as lParam.
#include "platform/Window.h"

#include <QString>

// Slider messages.
constexpr unsigned TBM_GETPOS = WM_USER;
constexpr unsigned TBM_GETRANGEMIN = WM_USER + 1;
constexpr unsigned TBM_GETRANGEMAX = WM_USER + 2;
constexpr unsigned TBM_SETPOS = WM_USER + 5;
constexpr unsigned TBM_SETRANGE = WM_USER + 6;
constexpr unsigned TBM_SETRANGEMIN = WM_USER + 7;
constexpr unsigned TBM_SETRANGEMAX = WM_USER + 8;

class CSkinSlider : public CWnd {
public:
    CSkinSlider();
    ~CSkinSlider() override;

    void SetLeftText(const QString& text) { m_strLeftText = text; }
    void SetRightText(const QString& text) { m_strRightText = text; }
    void SetBothTexts(const QString& text) { m_strLeftText = m_strRightText = text; }

    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    void SetRangeMin(int minimum, BOOL redraw = FALSE) { SetRange(minimum, m_nMax, redraw); }
    void SetRangeMax(int maximum, BOOL redraw = FALSE) { SetRange(m_nMin, maximum, redraw); }
    void GetRange(int& minimum, int& maximum) const {
        minimum = m_nMin;
        maximum = m_nMax;
    }
    int GetRangeMin() const { return m_nMin; }
    int GetRangeMax() const { return m_nMax; }
    // Kept within the range; repaints.
    void SetPos(int position);
    int GetPos() const { return m_nPos; }

    CRect GetTrackRect() const { return m_rcTrack; }

    QString m_strTitle;
    QString m_strLeftText;
    QString m_strRightText;
    BOOL m_bShowValues = 1;

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

private:
    LRESULT OnTbmGetPos(WPARAM, LPARAM);
    LRESULT OnTbmGetRangeMin(WPARAM, LPARAM);
    LRESULT OnTbmGetRangeMax(WPARAM, LPARAM);
    LRESULT OnTbmSetPos(WPARAM, LPARAM);
    LRESULT OnTbmSetRange(WPARAM, LPARAM);
    LRESULT OnTbmSetRangeMin(WPARAM, LPARAM);
    LRESULT OnTbmSetRangeMax(WPARAM, LPARAM);
    void Track(int x, unsigned code);
    void Notify(unsigned code);
    void Repaint();

    CRect m_rcTrack;
    BOOL m_bDragging = 0;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPos = 0;
};

#pragma once
// A skinned progress window for work done step by step on the interface thread: it counts
// ("n / total") with a bar and offers Cancel. It stays hidden unless the work takes longer than
// the show delay, so short work shows nothing. While shown it is modal and Step lets input
// through, so Cancel, Escape and the close button work; what was done before the cancel stays
// done, the caller stops at the next Step.
//   CProgressWnd progress(Res::LoadString(Ids::kImportProgressTitle),
//                         Res::LoadString(Ids::kImportProgressText), files.size());
//   for (int i = 0; i < files.size() && progress.Step(i); ++i) ...one file...;
//   progress.Step(files.size()); // or let the destructor close it
#include "controls/SkinDialog.h"

#include <QElapsedTimer>

// "n / total", n kept within 0 .. total.
QString ProgressCountText(int done, int total);
// The filled part of a bar: its left share of the inside (one pixel in from the outline).
CRect ProgressBarFill(const CRect& bar, int done, int total);

class CProgressWnd : public CSkinDialog {
public:
    static constexpr int kShowDelayMs = 500;
    static constexpr int kMargin = 20;
    static constexpr int kBarHeight = 14;
    static constexpr int kGap = 8;

    CProgressWnd(const QString& title, const QString& text, int total, CWnd* parent = nullptr);
    ~CProgressWnd() override;

    // Records that `done` of the total are finished, shows the window once the delay has
    // passed and handles waiting input. Gives false once the user has cancelled.
    bool Step(int done);
    bool IsCancelled() const { return m_bCancelled; }
    int GetDone() const { return m_nDone; }
    int GetTotal() const { return m_nTotal; }
    // Closes the window; further steps show nothing.
    void Close();
    // The delay before the window shows (tests use 0 to show at the first step).
    void SetShowDelay(int ms) { m_nShowDelay = ms; }
    // Client rectangles of the parts, for drawing and tests.
    CRect TextRect() const;
    CRect BarRect() const;
    CRect CountRect() const;
    CSkinButton* GetCancelButton() { return m_btnStop.IsWindow() ? &m_btnStop : nullptr; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnDialogOK() override {}
    void OnDialogCancel() override;
    void OnClose() override;

private:
    bool Show();
    void SelectDialogFont(CDC* dc, CFont* font);

    QString m_strCaption;
    QString m_strText;
    int m_nTotal;
    int m_nDone = 0;
    int m_nShowDelay = kShowDelayMs;
    bool m_bCancelled = false;
    bool m_bClosed = false;
    QElapsedTimer m_clock;
    CSkinButton m_btnStop;
};

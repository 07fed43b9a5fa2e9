#pragma once
// The window shown while the program starts: the language's splash picture, centred on the
// screen at its own size. Without the picture it is an empty 400 x 300 window that hides itself
// at its first paint. Keys do nothing to it.
#include "platform/Dialog.h"

class CSplashWnd : public CDialog {
public:
    static constexpr UINT kTemplateId = 66;

    // language 0 shows splash_ch.bmp, 1 splash_en.bmp, from the program folder.
    CSplashWnd(const QString& programFolder, int language);
    ~CSplashWnd() override;

    // Creates, shows and paints the window at once.
    BOOL Show();
    bool HasPicture() const { return m_picture.GetSafeHandle() != nullptr; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override {}

private:
    QString m_strPath;
    CBitmap m_picture;
};

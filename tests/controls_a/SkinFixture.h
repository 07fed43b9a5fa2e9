/*
 * Builds a complete CStyle entirely in memory and a host that stands in for the program while
 * controls run. FaceColour, Face, Cross and Band only paint QImages; MakeStyle hands those images
 * to the style's bitmap sets and then fills in the sizes and colours that match them.
 * RecordingHost installs itself through SetSkinHost when constructed and puts the previous host
 * back when destroyed, so instances must end in the reverse order of their creation. Tests read
 * its public counters and lists after driving a control, and may set helpMode, onEndHelp or
 * mainWindow beforehand.
 */
#pragma once
// A skin made in code for the control tests and the gallery, and a host that records what the
// controls ask of the program. Faces are gradients with a rim, each look in its own colour, so
// that a pixel tells which face was drawn.
#include "controls/SkinHost.h"
#include "style/Style.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <functional>
#include <memory>

namespace skinfixture {

// Base colours of the four looks (up, hover, down, disabled) of the push buttons, per variant.
inline QColor FaceColour(int variant, int look) {
    // Each table is indexed by look 0 to 3, so look must stay in that range.
    static const QColor rose[4] = {QColor(196, 92, 150), QColor(226, 128, 182), QColor(128, 44, 98),
                                   QColor(170, 160, 166)};
    static const QColor sea[4] = {QColor(52, 120, 176), QColor(86, 160, 214), QColor(24, 72, 128),
                                  QColor(150, 160, 170)};
    // Only variant 2 picks the blue table; every other value, including 0 or 3, gets rose.
    return (variant == 2 ? sea : rose)[look];
}

// A button face: lighter at the top, a darker rim.
inline QImage Face(QSize size, QColor base) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    for (int y = 0; y < size.height(); ++y) {
        // lift falls from +50 on the top row to -50 on the bottom one. For height 30, y=0 gives
        // 50, y=15 gives 50-1500/29=-1, and y=29 gives -50. std::max keeps a one-row image from
        // dividing by zero.
        const int lift = 50 - 100 * y / std::max(1, size.height() - 1);
        // A positive lift lightens to (100+lift)% and a negative one darkens by (100-lift)%, so
        // the top row is lighter(150) and the bottom row darker(150).
        p.setPen(lift >= 0 ? base.lighter(100 + lift) : base.darker(100 - lift));
        p.drawLine(0, y, size.width() - 1, y);
    }
    // The rim is drawn after the gradient so that it overwrites the outermost pixels on all four
    // sides.
    p.setPen(base.darker(160));
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return image;
}

// A caption button: a disc with a cross.
inline QImage Cross(int size, QColor base) {
    QImage image(size, size, QImage::Format_RGB32);
    // The fill colours the corners left outside the disc.
    image.fill(base.darker(140));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(base);
    p.setPen(QPen(base.lighter(150), 2));
    // The disc is inset by one pixel so the 2-pixel pen is not clipped at the edges.
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    // The strokes run from 32% to 68% of the size; for 25 pixels that is about 8 to 17.
    p.drawLine(QPointF(size * 0.32, size * 0.32), QPointF(size * 0.68, size * 0.68));
    p.drawLine(QPointF(size * 0.68, size * 0.32), QPointF(size * 0.32, size * 0.68));
    return image;
}

inline QImage Band(QSize size, QColor top, QColor bottom) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    for (int y = 0; y < size.height(); ++y) {
        // t runs from 0 on the top row to 1 on the bottom row. A one-row band takes the top colour
        // and skips the division by zero.
        const double t = size.height() > 1 ? double(y) / (size.height() - 1) : 0;
        p.setPen(QColor::fromRgbF(top.redF() + (bottom.redF() - top.redF()) * t,
                                  top.greenF() + (bottom.greenF() - top.greenF()) * t,
                                  top.blueF() + (bottom.blueF() - top.blueF()) * t));
        p.drawLine(0, y, size.width() - 1, y);
    }
    return image;
}

// A complete style: variant 1 is the default colour table in rose, variant 2 a blue one whose
// style number is 2 (shaded side borders).
inline std::unique_ptr<CStyle> MakeStyle(int variant = 1) {
    auto s = std::make_unique<CStyle>();
    s->m_nStyleIndex = variant;
    const QSize faceSizes[3] = {QSize(40, 30), QSize(60, 30), QSize(80, 30)};
    // Each pointer is the first of four looks; the 40, 60 and 80 widths and the height of 30 match
    // m_nButtonSmallWidth, m_nButtonMiddleWidth, m_nButtonBigWidth and m_nButtonHeight set below.
    CBitmap* faceSets[3] = {s->m_bmpSmall, s->m_bmpMiddle, s->m_bmpBig};
    for (int c = 0; c < 3; ++c)
        for (int look = 0; look < 4; ++look)
            faceSets[c][look].CreateFromImage(Face(faceSizes[c], FaceColour(variant, look)));
    // All five caption sets get the same 25-pixel cross in each look, matching
    // m_nCaptionButtonWidth and m_nCaptionButtonHeight.
    CBitmap* captionSets[5] = {s->m_bmpExit, s->m_bmpReturn, s->m_bmpFull, s->m_bmpMin,
                               s->m_bmpHelp};
    for (CBitmap* set : captionSets)
        for (int look = 0; look < 4; ++look)
            set[look].CreateFromImage(Cross(25, FaceColour(variant, look)));
    const bool sea = variant == 2;
    // The title band is 40 high, matching m_nCaptionHeight, and the bottom band is 10 high,
    // matching m_nBorderBottom.
    s->m_bmpTitleBar.CreateFromImage(Band(QSize(64, 40),
                                          sea ? QColor(70, 140, 200) : QColor(200, 110, 160),
                                          sea ? QColor(20, 60, 110) : QColor(120, 40, 90)));
    // The bottom band runs from dark to light, the reverse of the title band.
    s->m_bmpBottomBar.CreateFromImage(Band(QSize(64, 10),
                                           sea ? QColor(30, 80, 130) : QColor(140, 60, 110),
                                           sea ? QColor(70, 140, 200) : QColor(200, 110, 160)));
    s->m_bmpToolBar.CreateFromImage(
        Band(QSize(64, 40), QColor(230, 200, 220), QColor(190, 150, 180)));
    s->m_bmpGround.CreateFromImage(
        Band(QSize(32, 32), QColor(240, 230, 220), QColor(220, 210, 200)));
    s->m_bmpPhotoEditBar.CreateFromImage(
        Band(QSize(32, 64), QColor(240, 220, 240), QColor(210, 180, 210)));

    // Every look's text is white, then look 3, the disabled one, is given a light grey.
    for (COLORREF& c : s->m_crButtonText)
        c = RGB(255, 255, 255);
    s->m_crButtonText[3] = RGB(230, 230, 230);
    s->m_nButtonSmallWidth = 40;
    s->m_nButtonMiddleWidth = 60;
    s->m_nButtonBigWidth = 80;
    s->m_nButtonHeight = 30;
    s->m_nButtonRound = 15;
    s->m_crPropertyBack = RGB(255, 225, 240);
    s->m_crPropertyText = RGB(113, 59, 108);
    s->m_crDialogBack = sea ? RGB(225, 238, 250) : RGB(255, 230, 255);
    s->m_crDialogText = sea ? RGB(20, 50, 90) : RGB(113, 59, 108);
    s->m_nBorderLeft = 5;
    s->m_nBorderRight = 5;
    s->m_nCaptionHeight = 40;
    s->m_nBorderBottom = 10;
    s->m_nFrameRound = 30;
    s->m_crBorder = sea ? RGB(90, 150, 210) : RGB(215, 174, 174);
    s->m_nCaptionButtonWidth = 25;
    s->m_nCaptionButtonHeight = 25;
    s->m_nCaptionButtonRound = 20;
    s->m_crCaptionText = RGB(255, 255, 255);
    s->m_nCaptionTextHeight = 18;
    s->m_nMenuWidth = 90;
    s->m_nMenuItemHeight = 25;
    s->m_nMenuSeparatorHeight = 6;
    s->m_crHelpBorder = RGB(249, 226, 68);
    s->m_crHelpClient = sea ? RGB(235, 245, 255) : RGB(255, 230, 255);
    s->m_crHelpText = sea ? RGB(20, 50, 90) : RGB(113, 59, 108);
    s->m_crEditBorder = sea ? RGB(90, 150, 210) : RGB(250, 150, 150);
    s->m_crEditBody = sea ? RGB(245, 250, 255) : RGB(255, 230, 255);
    s->m_crEditText = sea ? RGB(20, 50, 90) : RGB(113, 59, 108);
    return s;
}

// Records what the controls ask of the program.
class RecordingHost : public ISkinHost {
public:
    // SetSkinHost returns the host that was current, and the constructor keeps it for the
    // destructor.
    explicit RecordingHost(CStyle* style) : m_style(style) { m_before = SetSkinHost(this); }
    ~RecordingHost() override { SetSkinHost(m_before); }

    CStyle* Style() override { return m_style; }
    void PlayButtonSound() override { ++buttonSounds; }
    void PlayDialogSound() override { ++dialogSounds; }
    bool IsHelpMode() override { return helpMode; }
    void ShowHelpText(const QString& text) override { helpTexts << text; }
    // helpMode is cleared before onEndHelp runs, so the hook already sees help mode off.
    void EndHelpMode() override {
        helpMode = false;
        ++helpEnds;
        if (onEndHelp)
            onEndHelp();
    }
    CWnd* MainWindow() override { return mainWindow; }

    // This replaces the style without reinstalling the host; the host never owns the style.
    void SetStyle(CStyle* style) { m_style = style; }

    int buttonSounds = 0;
    int dialogSounds = 0;
    bool helpMode = false;
    QStringList helpTexts;
    int helpEnds = 0;
    // Stays empty unless a test sets it; EndHelpMode calls it only when it is set.
    std::function<void()> onEndHelp;
    CWnd* mainWindow = nullptr;

private:
    CStyle* m_style;
    ISkinHost* m_before = nullptr;
};

} // namespace skinfixture

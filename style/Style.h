#pragma once
// The skin style: bitmaps, two memory contexts and the sizes and colours every window reads
// when it paints or lays itself out. Style N is the archive style/styleN.data beside the
// program; loading unpacks it there, reads it and deletes the unpacked files again.
#include "platform/DC.h"
#include "platform/Gdi.h"

#include <QString>

class CStyle {
public:
    CStyle();
    // Looks for the style archives below programFolder instead of the program's own folder.
    explicit CStyle(const QString& programFolder);
    CStyle(const CStyle&) = delete;
    CStyle& operator=(const CStyle&) = delete;
    virtual ~CStyle();

    // Loads style number index, clamped to 1 .. the number of archives numbered without a gap
    // from 1. When the archive cannot be read the program shows why and ends.
    void SetStyleIndex(int index);
    int GetStyleIndex();
    // Releases the loaded style and loads style m_nStyleIndex.
    void InitBitmap();

    int m_nStyleIndex = 1;
    // Faces by state: up, hover, down, disabled.
    CBitmap m_bmpSmall[4];
    CBitmap m_bmpMiddle[4];
    CBitmap m_bmpBig[4];
    COLORREF m_crButtonText[4] = {};
    int m_nButtonSmallWidth = 0;
    int m_nButtonMiddleWidth = 0;
    int m_nButtonBigWidth = 0;
    int m_nButtonHeight = 0;
    int m_nButtonRound = 0;
    CBitmap m_bmpExit[4];
    CBitmap m_bmpReturn[4];
    CBitmap m_bmpFull[4];
    CBitmap m_bmpMin[4];
    CBitmap m_bmpHelp[4];
    CBitmap m_bmpGround;
    CDC m_dcGround; // holds m_bmpGround selected
    CBitmap m_bmpTitleBar;
    CBitmap m_bmpToolBar;
    CBitmap m_bmpBottomBar;
    CBitmap m_bmpPhotoEditBar;
    CDC m_dcPhotoEditBar; // holds m_bmpPhotoEditBar selected

    COLORREF m_crPropertyBack = 0;
    COLORREF m_crPropertyText = 0;
    COLORREF m_crDialogBack = 0;
    COLORREF m_crDialogText = 0;
    int m_nBorderLeft = 0;
    int m_nBorderRight = 0;
    int m_nCaptionHeight = 0;
    int m_nBorderBottom = 0;
    int m_nFrameRound = 0;
    COLORREF m_crBorder = 0;
    int m_nCaptionButtonWidth = 0;
    int m_nCaptionButtonHeight = 0;
    int m_nCaptionButtonRound = 0;
    int m_nCaptionTextHeight = 0;
    COLORREF m_crCaptionText = 0;
    int m_nMenuWidth = 0;
    int m_nMenuItemHeight = 0;
    int m_nMenuSeparatorHeight = 0;
    COLORREF m_crMenuBack = 0;
    COLORREF m_crMenuText = 0;
    COLORREF m_crMenuSelBack = 0;
    COLORREF m_crMenuSelText = 0;
    COLORREF m_crMenuGrayBack = 0;
    COLORREF m_crMenuGrayText = 0;
    COLORREF m_crMenuSeparator = 0;
    int m_nMenuShadeStep = 0;
    int m_nMenuSeparatorShadeStep = 0;
    COLORREF m_crSliderBack = 0;
    COLORREF m_crSliderBorder = 0;
    COLORREF m_crSliderTrack = 0;
    COLORREF m_crSliderTick = 0;
    COLORREF m_crSliderText = 0;
    COLORREF m_crListBorder = 0;
    COLORREF m_crListBody = 0;
    COLORREF m_crListScrollBack = 0;
    COLORREF m_crListScrollThumb = 0;
    COLORREF m_crListSelItem = 0;
    COLORREF m_crListText = 0;
    COLORREF m_crHelpBorder = 0;
    COLORREF m_crHelpClient = 0;
    COLORREF m_crHelpText = 0;
    COLORREF m_crEditBorder = 0;
    COLORREF m_crEditBody = 0;
    COLORREF m_crEditText = 0;
    COLORREF m_crComboBorder = 0;
    COLORREF m_crComboClient = 0;
    COLORREF m_crComboSelItem = 0;
    COLORREF m_crComboText = 0;
    COLORREF m_crComboScrollOff = 0;
    COLORREF m_crComboScrollOn = 0;
    COLORREF m_crPhotoEditBand = 0;
    COLORREF m_crPhotoEditLine = 0;
    COLORREF m_crPhotoEditText = 0;
    COLORREF m_crPhotoEditHot = 0;
    COLORREF m_crLookText = 0;
    COLORREF m_crBookEdge = 0;

private:
    // Deletes every bitmap and both memory contexts, the contexts first.
    void DeleteBitmap();
    QString StyleFolder() const;
    QString ArchivePath(int number) const;
    int CountStyles() const;
    void LoadBitmap(CBitmap& bitmap, const QString& folder, const QString& fileName);
    void ReadSettings(const QString& iniPath);
    [[noreturn]] static void FailAndExit();

    QString m_programFolder; // empty: the folder of the running program
};

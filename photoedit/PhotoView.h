#pragma once
// The photo-editing screen's view: the selected photo of the book at its natural size inside a
// fitted frame line (panned when larger), with its photo frame and caption composed on it; a
// selection rectangle for cutting and merging, the caption box, the operations of the
// operation bar and edit panel, and the edit history.
//
// Composition happens for the visible part only: what shows is pixel for pixel the photo with
// its frame and caption composed at full size, but a large photo costs no more to show than
// the screen it shows on.
#include "photoedit/EditHistory.h"
#include "photoedit/PhotoGeometry.h"
#include "photoedit/PhotoTextBox.h"
#include "platform/Window.h"

#include <memory>

class CPhotoItem;
class CVelloraDoc;

class CPhotoView : public CView {
public:
    enum Operation {
        kNoOperation = 0, kRotate = 1, kFlip = 2, kScale = 3, kBrightness = 4, kContrast = 5,
        kGray = 6, kNegative = 7, kCut = 8, kMerge = 9, kText = 10, kFrame = 11, kArt = 12,
        kFun = 13, kHistory = 14, kSave = 15
    };
    static constexpr COLORREF kRotateFill = 0x00FFE6FF; // RGB(255, 230, 255)
    static constexpr COLORREF kDefaultPanelColor = 0x0080FF00;
    static constexpr int kDefaultPanelFontSize = 18;
    static constexpr int kHelpCursor = 508, kMoveTextCursor = 500, kTextCursor = 501;
    static constexpr int kHandCursor = 502, kCrossCursor = 503;

    CPhotoView();
    ~CPhotoView() override;

    // The edit panel, which learns of selection sizes; null for none.
    void SetEditPanel(CWnd* panel) { m_pPanel = panel; }
    // Takes the selected photo of the book when no photo is loaded (or forgets the last one
    // when the slot has none), so that the panel reads the right photo on entering.
    void LoadPhoto();
    // Paints at once through a window context.
    void RedrawNow();
    // Ctrl+Z, Ctrl+Y and Ctrl+S; true when the key was one of them.
    bool HandleShortcut(const MSG* msg);

    // What the panel and the tests read.
    int GetOperation() const { return m_nOperation; }
    ImageHandle GetImage() const { return m_image.get(); }
    ImageHandle GetBaseImage() const { return m_baseImage.get(); }
    ImageHandle GetClipboardImage() const { return m_clipboard.get(); }
    CPhotoItem* GetPhotoItem() const { return m_pItem; }
    COLORREF GetPanelColor() const { return m_crPanel; }
    int GetFrameIndex() const { return m_caption.frame; }
    const CaptionState& GetCaption() const { return m_caption; }
    CEditHistory& History() { return m_history; }
    const CEditHistory& History() const { return m_history; }
    bool HasChanges() const { return m_history.Count() > 1 || m_bUnrecorded; }
    PhotoPlacement GetPlacement() const;
    CPoint GetPan() const { return m_ptPan; }
    const CRect& GetSelection() const { return m_rcSelection; }
    BOOL IsSelectionMode() const { return m_bSelectionMode; }
    BOOL IsTextMode() const { return m_bTextMode; }
    BOOL IsTextPlaced() const { return m_bTextPlaced; }
    CPhotoTextBox* GetTextBox() const { return m_pTextBox.get(); }
    int GetRotation() const { return m_nRotation; }
    bool HasPreview() const { return m_preview.active; }

protected:
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
    void OnNcPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnCaptureChanged(CWnd* newCapture) override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    // A screen-sized preview of a slider value: the visible part of the photo as applying the
    // value would show it.
    struct Preview {
        bool active = false;
        int operation = 0;
        int value = 0;
        int w = 0, h = 0;    // the size the photo would have
        ImagePtr part;       // the visible part
        CRect partRect;      // where that part lies in the photo
        LOGFONT font;        // the caption font it would have
    };
    // What a paint composes: the photo's size, its pixels (whole or a part) and the caption.
    struct Source {
        int w = 0, h = 0;
        QImage pixels;
        CPoint pixelsAt;
        LOGFONT font;
    };

    // Messages (PhotoView.cpp).
    LRESULT OnPhotoViewClosing(WPARAM, LPARAM);
    LRESULT OnHistorySelect(WPARAM, LPARAM);
    LRESULT OnSliderValue(WPARAM, LPARAM);
    LRESULT OnEditValue(WPARAM, LPARAM);
    LRESULT OnTextColor(WPARAM, LPARAM);
    LRESULT OnTextFont(WPARAM, LPARAM);
    LRESULT OnFrameSelect(WPARAM, LPARAM);

    // Painting (PhotoView.cpp).
    void Paint(CDC* dc, const CRect& client);
    Source CurrentSource(const CPoint& pan);
    void ComposeVisible(CDC* dc, const Source& source, const PhotoPlacement& placement,
                        const CPoint& pan);
    void DrawSelection(CDC* dc);
    void DrawXorSelection();
    void PaintUnderTextBox(CDC* dc, const CRect& rect);
    void DropCache() { m_ptPan = CPoint(0, 0); }
    CPoint Origin(const PhotoPlacement& placement) const;

    // Operations (PhotoOperations.cpp).
    LRESULT OnEditOperation(WPARAM, LPARAM);
    void LeaveOperation(int current, int next);
    void EnterOperation(int next);
    void TakeBase();
    void RecordPendingFrame();
    void OnRotateCommand(UINT id);
    void OnFlipCommand(UINT id);
    void OnApplyScale();
    void OnApplyBrightness();
    void OnApplyContrast();
    void OnSelectRegion();
    void OnCut();
    void OnMerge();
    void Gray();
    void Negative();
    void StartText();
    void CommitText(int next);
    void MakeTextBox(const CRect& rect, bool visible);
    void Save();
    bool SaveNow();
    // The image made afresh from the base (null: nothing changes).
    bool ReplaceFromBase(const std::function<ImagePtr(const BitmapInfoHeader*)>& make,
                         unsigned type);
    // Before a change in place: a copy of its own while a record or the base shares the image.
    bool OwnImage();
    void Record(unsigned type);
    void Refresh(unsigned type);
    bool MapSelection(CRect* pixels);
    void NotifySelectionSize(int w, int h);
    void UpdatePreview(int operation, int value);
    void BuildPreviewPart(const PhotoPlacement& placement, const CPoint& pan);
    void DropPreview();
    void ReportHistoryFailure();

    // Photo and history (PhotoView.cpp).
    void TakePhoto();
    void Unload();
    CaptionState CurrentCaptionState() const { return m_caption; }
    void RestoreCaption(const CaptionState& state);
    bool PrepareHistoryFolder();
    CVelloraDoc* Document() const;
    void RepaintPanel();

    int m_nOperation = kNoOperation;
    CPhotoItem* m_pItem = nullptr;
    std::uint64_t m_nItemSerial = 0;
    SharedImage m_image;
    PhotoPlacement m_placement;
    CPoint m_ptPan;
    CPoint m_ptPanStart;
    BOOL m_bPanning = 0;
    ImagePtr m_clipboard;
    BOOL m_bSelectionMode = 0;
    CRect m_rcSelection;
    bool m_bSelecting = false;
    int m_nOpacity = 100;
    int m_nAngle = 0;
    int m_nRotation = 0;
    int m_nScale = 100, m_nBrightness = 0, m_nContrast = 0;
    int m_nBaseFontHeight = 0;
    SharedImage m_baseImage; // shares the image it was taken from: never changed in place
    std::unique_ptr<CPhotoTextBox> m_pTextBox;
    BOOL m_bTextMode = 0, m_bTextPlaced = 0;
    CPoint m_ptTextDragStart;
    CRect m_rcTextDrag;
    bool m_bTextDragging = false;
    COLORREF m_crPanel = kDefaultPanelColor;
    int m_nPanelFontSize = kDefaultPanelFontSize;
    QString m_strPanelFace;
    CaptionState m_caption;
    BOOL m_bFrameChanged = 0;
    CEditHistory m_history;
    bool m_bUnrecorded = false; // a change whose record could not be written
    Preview m_preview;
    CBitmap m_lastFrame; // the last painted client area, for the caption box's background
    CWnd* m_pPanel = nullptr;
};

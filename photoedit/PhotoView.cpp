/*
 * TakePhoto reads the current album page's selected slot, loads its image and caption state, and
 * stores them as history entry 0. Paint fits the photo into the client area and clamps the pan.
 * ComposeVisible then draws only the visible part, with the frame and caption on top.
 * CurrentSource chooses between the whole image and a screen-sized preview part. Paint stores the
 * placement in m_placement, and the pointer handlers hit-test against it, so they act on the last
 * painted layout. History writes are waited for with WaitForWrites before the history is cleared
 * or read for undo, and their success or failure comes back through callbacks set in the
 * constructor.
 */
#include "photoedit/PhotoView.h"

#include "controls/BackBuffer.h"
#include "controls/FrameMessages.h"
#include "controls/MessageDialog.h"
#include "controls/SkinHost.h"
#include "controls/SkinPaint.h"
#include "controls/ViewBorder.h"
#include "library/CaptionFont.h"
#include "library/VelloraDoc.h"
#include "outside/utilo/Utilo.h"
#include "photoedit/PhotoEditHost.h"
#include "photoedit/sets/FrameSet.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "style/Style.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>

namespace {

// The frame's interior: where the photo shows.
CRect Interior(const PhotoPlacement& placement) {
    // When the photo does not fit, its left and top edges move in by one pixel so the photo does
    // not cover the frame line drawn along them.
    if (placement.fits)
        return placement.image;
    return CRect(placement.frame.left + 1, placement.frame.top + 1, placement.frame.right,
                 placement.frame.bottom);
}

} // namespace

CPhotoView::CPhotoView() {
    m_caption.color = kDefaultPanelColor;
    MapMessage(WM_PHOTOVIEW_CLOSING, &CPhotoView::OnPhotoViewClosing);
    MapMessage(WM_EDIT_OPERATION, &CPhotoView::OnEditOperation);
    MapMessage(WM_HISTORY_SELECT, &CPhotoView::OnHistorySelect);
    MapMessage(WM_SLIDER_VALUE, &CPhotoView::OnSliderValue);
    MapMessage(WM_EDIT_VALUE, &CPhotoView::OnEditValue);
    MapMessage(WM_TEXT_COLOR, &CPhotoView::OnTextColor);
    MapMessage(WM_TEXT_FONT, &CPhotoView::OnTextFont);
    MapMessage(WM_FRAME_SELECT, &CPhotoView::OnFrameSelect);
    // Every id in each range goes to the same handler with the id; 690 and 701 both start region
    // selection.
    MapCommandRange(640, 643, &CPhotoView::OnRotateCommand);
    MapCommandRange(650, 653, &CPhotoView::OnFlipCommand);
    MapCommand(661, &CPhotoView::OnApplyScale);
    MapCommand(671, &CPhotoView::OnApplyBrightness);
    MapCommand(681, &CPhotoView::OnApplyContrast);
    MapCommand(690, &CPhotoView::OnSelectRegion);
    MapCommand(691, &CPhotoView::OnCut);
    MapCommand(701, &CPhotoView::OnSelectRegion);
    MapCommand(702, &CPhotoView::OnMerge);
    // A failed write marks the photo as unrecorded and reports it; a finished write repaints the
    // panel.
    m_history.SetOnWriteFailed([this] { ReportHistoryFailure(); });
    m_history.SetOnWritten([this] { RepaintPanel(); });
}

CPhotoView::~CPhotoView() {
    m_pTextBox.reset();
    // The callbacks are cleared before the wait, so writes that finish during it cannot call back
    // into a view being destroyed.
    m_history.SetOnWriteFailed(nullptr);
    m_history.SetOnWritten(nullptr);
    m_history.WaitForWrites();
    m_history.Clear();
    DestroyWindow();
}

CVelloraDoc* CPhotoView::Document() const {
    IPhotoEditHost* host = GetPhotoEditHost();
    return host ? host->Document() : nullptr;
}

void CPhotoView::RepaintPanel() {
    if (m_pPanel && m_pPanel->IsWindow())
        m_pPanel->Invalidate();
}

// ---- The photo ----

void CPhotoView::LoadPhoto() {
    // After Unload m_image is null, so the next call takes the photo afresh.
    if (!m_image)
        TakePhoto();
}

void CPhotoView::TakePhoto() {
    m_pItem = nullptr;
    // The caption goes back to defaults first, so every early return below leaves a blank caption
    // in the panel colour.
    m_caption = CaptionState();
    m_caption.color = m_crPanel;
    m_caption.font = DefaultCaptionFont();
    m_bUnrecorded = false;
    CVelloraDoc* doc = Document();
    const CAlbum* album = doc ? doc->GetCurrentAlbumPtr() : nullptr;
    const CAlbumPage* page = album ? album->GetPage(album->GetCurrentPage()) : nullptr;
    m_pItem = page ? page->GetSlot(page->GetSelectedSlot()) : nullptr;
    m_nItemSerial = m_pItem ? m_pItem->GetSerial() : 0;
    // m_pItem stays set even when the image cannot be loaded, so Paint, which takes only when both
    // are null, does not retry on every paint.
    if (!m_pItem)
        return;
    const QString path = m_pItem->GetImagePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    ImagePtr image(LoadImageFile(path));
    if (!image)
        return;
    m_caption.caption = m_pItem->GetCaption();
    m_caption.color = m_pItem->GetCaptionColor();
    m_caption.x = m_pItem->GetCaptionX();
    m_caption.y = m_pItem->GetCaptionY();
    m_caption.font = m_pItem->GetCaptionFont();
    m_caption.frame = m_pItem->GetFrame();
    m_image = SharedImage(std::move(image));
    DropCache();
    // History entry 0 is the photo as loaded; if either step fails, the report sets m_bUnrecorded,
    // so HasChanges is true.
    if (!PrepareHistoryFolder() || !m_history.Add(0, m_image, m_caption))
        ReportHistoryFailure();
}

void CPhotoView::Unload() {
    DropPreview();
    // Pending writes are waited for before Clear, so clearing does not happen while records are
    // still being written.
    m_history.WaitForWrites();
    m_history.Clear();
    m_image.reset();
    m_baseImage.reset();
    m_pItem = nullptr;
    m_bUnrecorded = false;
    DropCache();
}

bool CPhotoView::PrepareHistoryFolder() {
    // The display-copy folder may not exist yet; the History folder lives inside it.
    CVelloraDoc* doc = Document();
    // On failure the history gets an empty folder and false is returned, which TakePhoto reports.
    if (!doc || !doc->CreateDisplayCopyFolder()) {
        m_history.SetFolder(QString());
        return false;
    }
    m_history.SetFolder(JoinPath(doc->GetDisplayCopyFolder(), QStringLiteral("History")));
    return true;
}

void CPhotoView::ReportHistoryFailure() {
    // The flag is set before the repaint and the modal dialog, so HasChanges already reports a
    // change during both.
    m_bUnrecorded = true;
    RepaintPanel();
    CMessageDialog(Res::LoadString(Ids::kErrorTitle), Res::LoadString(Ids::kHistoryWriteFailed), 1,
                   0)
        .DoModal();
}

void CPhotoView::RestoreCaption(const CaptionState& state) {
    m_caption = state;
}

// ---- Painting ----

void CPhotoView::RedrawNow() {
    if (!IsWindow())
        return;
    // Paints at once into a client context instead of invalidating, and does nothing without a
    // window.
    CClientDC dc(this);
    OnDraw(&dc);
}

void CPhotoView::OnDraw(CDC* dc) {
    // The painted frame is kept so the caption box can draw the view beneath itself through
    // PaintUnderTextBox; the box is invalidated so it repaints over the new frame.
    const QImage frame = PaintThroughBuffer(
        *this, dc, [this](CDC* buffer, const CRect& client) { Paint(buffer, client); });
    m_lastFrame.DeleteObject();
    m_lastFrame.CreateFromImage(frame);
    if (m_pTextBox && m_pTextBox->IsWindow() && m_pTextBox->IsWindowVisible())
        m_pTextBox->Invalidate();
}

void CPhotoView::PaintUnderTextBox(CDC* dc, const CRect& rect) {
    if (!m_lastFrame.GetSafeHandle())
        return;
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* old = memory.SelectObject(&m_lastFrame);
    // rect is in view client coordinates, and its pixels land at the target's origin; rect
    // (100,50,300,80) copies 200x30 pixels starting at (100,50).
    dc->BitBlt(0, 0, rect.Width(), rect.Height(), &memory, rect.left, rect.top, SRCCOPY);
    memory.SelectObject(old);
}

PhotoPlacement CPhotoView::GetPlacement() const {
    CRect client;
    GetClientRect(&client);
    // Uses the full image's size, even while a preview is active.
    return PlacePhoto(client, GetImageWidth(m_image.get()), GetImageHeight(m_image.get()));
}

CPhotoView::Source CPhotoView::CurrentSource(const CPoint& pan) {
    Source source;
    if (!m_image)
        return source;
    source.font = m_caption.font;
    if (m_preview.active) {
        CRect client;
        GetClientRect(&client);
        const PhotoPlacement placement = PlacePhoto(client, m_preview.w, m_preview.h);
        BuildPreviewPart(placement, pan);
        // Without a preview part the code falls through to the whole image, with the image's size
        // and the caption's font.
        if (m_preview.part) {
            source.w = m_preview.w;
            source.h = m_preview.h;
            source.pixels = WrapImage(m_preview.part.get());
            // pixelsAt is where the part lies within the photo, so ComposeVisible can map photo
            // coordinates into the part.
            source.pixelsAt = m_preview.partRect.TopLeft();
            source.font = m_preview.font;
            return source;
        }
    }
    source.w = GetImageWidth(m_image.get());
    source.h = GetImageHeight(m_image.get());
    source.pixels = WrapImage(m_image.get());
    return source;
}

void CPhotoView::Paint(CDC* dc, const CRect& client) {
    SkinPaint::DrawGround(dc, client);
    // Both are null only before the first take or after Unload.
    if (!m_image && !m_pItem)
        TakePhoto();
    if (m_preview.active) {
        // The preview's size decides the placement and the pan.
        const PhotoPlacement placement = PlacePhoto(client, m_preview.w, m_preview.h);
        // The pan is clamped against the preview's size before CurrentSource builds the part, so
        // the part covers the clamped view.
        m_ptPan = ClampPan(m_ptPan, placement, m_preview.w, m_preview.h);
    }
    const Source source = CurrentSource(m_ptPan);
    m_placement = PlacePhoto(client, source.w, source.h);
    // With no valid placement only the ground is drawn.
    if (!m_placement.valid)
        return;
    const CRect& f = m_placement.frame;
    dc->MoveTo(f.left, f.top);
    dc->LineTo(f.right, f.top);
    dc->LineTo(f.right, f.bottom);
    dc->LineTo(f.left, f.bottom);
    dc->LineTo(f.left, f.top);
    // A photo that fits is shown whole, so any pan is dropped.
    if (m_placement.fits)
        m_ptPan = CPoint(0, 0);
    m_ptPan = ClampPan(m_ptPan, m_placement, source.w, source.h);
    ComposeVisible(dc, source, m_placement, m_ptPan);
    if (m_bSelectionMode)
        DrawSelection(dc);
}

void CPhotoView::ComposeVisible(CDC* dc, const Source& source, const PhotoPlacement& placement,
                                const CPoint& pan) {
    const CPoint o = placement.Origin();
    // at is the photo's top-left in client coordinates: origin (10,10) with pan (200,50) gives
    // (-190,-40), putting photo pixel (200,50) at the origin.
    const CPoint at(o.x - (placement.fits ? 0 : pan.x), o.y - (placement.fits ? 0 : pan.y));
    const CRect whole(at.x, at.y, at.x + source.w, at.y + source.h);
    CRect clip;
    clip.IntersectRect(whole, Interior(placement));
    // An empty clip means no part of the photo lies in the interior.
    if (clip.IsRectEmpty())
        return;
    // The photo's pixels, 1:1.
    const QRect sourceRect = clip.ToQRect().translated(-at.x - source.pixelsAt.x,
                                                       -at.y - source.pixelsAt.y);
    dc->PaintWith([&](QPainter& p) { p.drawImage(clip.TopLeft().ToQPoint(), source.pixels, sourceRect); },
                  clip.ToQRect());
    CRgn region;
    region.CreateRectRgnIndirect(&clip);
    dc->SelectClipRgn(&region);
    IPhotoEditHost* host = GetPhotoEditHost();
    if (const FrameSet* frames = host ? host->Frames() : nullptr)
        frames->DrawFrame(dc, whole, m_caption.frame);
    // In text mode the caption is left out here.
    if (!m_bTextMode && !m_caption.caption.isEmpty()) {
        CFont font;
        font.CreateFontIndirect(&source.font);
        CFont* oldFont = dc->SelectObject(&font);
        dc->SetTextColor(m_caption.color);
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        // Caption positions are fractions of the photo size: width 800 and x 0.25 put it 200
        // pixels right of at.
        const int x = at.x + int(float(source.w) * m_caption.x);
        int y = at.y + int(float(source.h) * m_caption.y);
        for (const QString& line : m_caption.caption.split(QStringLiteral("\r\n"))) {
            dc->TextOut(x, y, line);
            // An empty line is measured as a space, so it still moves the next line down by one
            // line height.
            y += dc->GetTextExtent(line.isEmpty() ? QStringLiteral(" ") : line).cy;
        }
        dc->SetBkMode(oldMode);
        dc->SelectObject(oldFont);
    }
    dc->SelectClipRgn(nullptr);
}

void CPhotoView::DrawSelection(CDC* dc) {
    CPen black(PS_SOLID, 1, RGB(0, 0, 0)), white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* old = dc->SelectObject(&black);
    // The rectangle is normalized, so a drag in any direction gives the same dashes of alternating
    // colour.
    for (const DashPiece& piece : SelectionDashes(NormalizedSelection(m_rcSelection))) {
        dc->SelectObject(piece.black ? &black : &white);
        dc->MoveTo(piece.a);
        dc->LineTo(piece.b);
    }
    dc->SelectObject(old);
}

void CPhotoView::DrawXorSelection() {
    CClientDC dc(this);
    CPen pen(PS_DOT, 1, RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&pen);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.SetBkColor(RGB(255, 255, 255));
    // With XOR, drawing the same rectangle twice restores the pixels, so OnMouseMove erases by
    // redrawing before it changes m_rcSelection.
    const int oldMix = dc.SetROP2(R2_XORPEN);
    const CRect s = NormalizedSelection(m_rcSelection);
    dc.MoveTo(s.left, s.top);
    dc.LineTo(s.right, s.top);
    dc.LineTo(s.right, s.bottom);
    dc.LineTo(s.left, s.bottom);
    dc.LineTo(s.left, s.top);
    dc.SetROP2(oldMix);
    dc.SelectObject(oldPen);
    if (oldBrush)
        dc.SelectObject(oldBrush);
}

void CPhotoView::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
    InsetViewBorder(params);
}

void CPhotoView::OnNcPaint() {
    PaintViewBorder(*this);
}

void CPhotoView::OnSize(UINT, int, int) {
    // Any resize drops the pan.
    m_ptPan = CPoint(0, 0);
}

// ---- Pointer ----

BOOL CPhotoView::OnSetCursor(CWnd*, UINT, UINT) {
    if (SkinIsHelpMode()) {
        SetCursor(LoadAppCursor(kHelpCursor));
        return TRUE;
    }
    POINT p = GetCursorPos();
    ScreenToClient(&p);
    // Arrow when there is no photo or the pointer is outside the photo's hit rectangle from the
    // last paint.
    if (!m_image || !m_placement.valid || !m_placement.HitRect().PtInRect(p)) {
        SetCursor(LoadStandardCursor(IDC_ARROW));
    } else if (m_bSelectionMode) {
        SetCursor(LoadAppCursor(kCrossCursor));
    } else if (m_bTextMode) {
        SetCursor(LoadAppCursor(m_bTextPlaced ? kMoveTextCursor : kTextCursor));
    } else {
        SetCursor(m_placement.fits ? LoadStandardCursor(IDC_ARROW) : LoadAppCursor(kHandCursor));
    }
    return TRUE;
}

void CPhotoView::OnLButtonDown(UINT, CPoint point) {
    if (SkinIsHelpMode()) {
        SkinEndHelpMode();
        return;
    }
    // Presses outside the last painted photo are ignored.
    if (!m_image || !m_placement.valid || !m_placement.HitRect().PtInRect(point))
        return;
    if (m_bSelectionMode) {
        // Clearing and redrawing first removes the old selection, so the XOR drawing starts on a
        // clean frame.
        m_rcSelection = CRect();
        RedrawNow();
        // The selection starts as an empty rectangle at the press; capture keeps moves arriving
        // outside the window.
        m_rcSelection = CRect(point.x, point.y, point.x, point.y);
        m_bSelecting = true;
        SetCapture();
        DrawXorSelection();
        return;
    }
    if (m_bTextMode) {
        // Once the text is placed, a press starts dragging the box; otherwise the first press
        // creates a 30x30 box at the pointer in the panel's font size and face.
        if (m_bTextPlaced) {
            m_ptTextDragStart = point;
            m_rcTextDrag = m_pTextBox ? m_pTextBox->GetBoxRect() : CRect();
            m_bTextDragging = true;
            SetCapture();
        } else if (!m_pTextBox) {
            LOGFONT font = m_caption.font;
            font.lfHeight = m_nPanelFontSize;
            if (!m_strPanelFace.isEmpty())
                font.lfFaceName = m_strPanelFace;
            m_caption.color = m_crPanel;
            MakeTextBox(CRect(point.x, point.y, point.x + 30, point.y + 30), true);
            m_pTextBox->SetTextColor(m_crPanel);
            m_pTextBox->SetBoxFont(font);
            m_pTextBox->SetFocus();
        }
        // After any press in text mode the text counts as placed.
        m_bTextPlaced = 1;
        return;
    }
    if (!m_placement.fits) {
        m_bPanning = 1;
        m_ptPanStart = point;
        SetCapture();
    }
}

void CPhotoView::OnMouseMove(UINT flags, CPoint point) {
    // Moves only matter while the left button is down.
    if (!(flags & MK_LBUTTON))
        return;
    if (m_bSelectionMode && m_bSelecting) {
        DrawXorSelection();
        // Only the far corner follows the pointer, clamped to the hit rectangle; the press point
        // stays the anchor.
        const CPoint corner = ClampInside(point, m_placement.HitRect());
        m_rcSelection.right = corner.x;
        m_rcSelection.bottom = corner.y;
        DrawXorSelection();
    } else if (m_bTextDragging && m_pTextBox) {
        const CRect box = m_pTextBox->GetBoxRect();
        const CRect hit = m_placement.HitRect();
        // The box's new top-left is clamped so it stays inside the photo's hit rectangle.
        const int left = ClampInside(point.x + box.left - m_ptTextDragStart.x, hit.left, hit.right);
        const int top = ClampInside(point.y + box.top - m_ptTextDragStart.y, hit.top, hit.bottom);
        m_rcTextDrag = CRect(left, top, left + box.Width(), top + box.Height());
        m_pTextBox->MoveWindow(&m_rcTextDrag, TRUE);
    } else if (m_bPanning) {
        const int w = GetImageWidth(m_image.get()), h = GetImageHeight(m_image.get());
        // A drag pans from the stored pan plus the pointer's travel, for example start x 300 and
        // pointer 250 give pan x + 50, clamped. It is drawn straight to the window, and m_ptPan
        // changes only on release.
        const CPoint pan = ClampPan(CPoint(m_ptPan.x + m_ptPanStart.x - point.x,
                                           m_ptPan.y + m_ptPanStart.y - point.y),
                                    m_placement, w, h);
        CClientDC dc(this);
        ComposeVisible(&dc, CurrentSource(pan), m_placement, pan);
    }
}

void CPhotoView::OnLButtonUp(UINT, CPoint point) {
    if (m_bSelectionMode && m_bSelecting) {
        m_bSelecting = false;
        ReleaseCapture();
        RedrawNow();
        // Sizes count pixels inclusively, so a drag from x 10 to x 19 reports width 10.
        NotifySelectionSize(m_rcSelection.right - m_rcSelection.left + 1,
                            m_rcSelection.bottom - m_rcSelection.top + 1);
    } else if (m_bTextDragging) {
        m_bTextDragging = false;
        ReleaseCapture();
        if (m_pTextBox) {
            // The box's rectangle is committed only on release; during the drag only the window
            // moves.
            m_pTextBox->SetBoxRect(m_rcTextDrag);
            if (IPhotoEditHost* host = GetPhotoEditHost())
                host->RedrawCurrentView();
            m_pTextBox->Invalidate();
            m_pTextBox->SetFocus();
        }
    } else if (m_bPanning) {
        const int w = GetImageWidth(m_image.get()), h = GetImageHeight(m_image.get());
        m_ptPan = ClampPan(CPoint(m_ptPan.x + m_ptPanStart.x - point.x,
                                  m_ptPan.y + m_ptPanStart.y - point.y),
                           m_placement, w, h);
        m_bPanning = 0;
        ReleaseCapture();
    }
}

void CPhotoView::OnCaptureChanged(CWnd* newCapture) {
    if (newCapture == this)
        return;
    // Losing capture to another window ends any drag, so no drag stays active without a button up.
    m_bPanning = 0;
    m_bSelecting = false;
    m_bTextDragging = false;
}

void CPhotoView::OnLButtonDblClk(UINT, CPoint point) {
    // A double-click on the photo does nothing; anywhere else it asks the top-level window to
    // toggle full screen.
    if (m_image && m_placement.valid && m_placement.HitRect().PtInRect(point))
        return;
    if (CWnd* top = GetTopLevelParent())
        top->SendMessage(WM_TOGGLE_FULLSCREEN);
}

void CPhotoView::OnRButtonDown(UINT, CPoint) {
    if (SkinIsHelpMode())
        SkinEndHelpMode();
}

// ---- Keys ----

BOOL CPhotoView::PreTranslateMessage(MSG* msg) {
    // In the caption box the keys edit its text; Ctrl+Z/Ctrl+Y are its own undo and redo, but
    // Ctrl+S still saves the photo.
    if (m_pTextBox && m_pTextBox->IsWindowVisible() && CWnd::GetFocus() == m_pTextBox.get()) {
        // The check is on the key only; HandleShortcut itself requires Ctrl to be held.
        if (msg->wParam == 'S' && HandleShortcut(msg))
            return TRUE;
        return CView::PreTranslateMessage(msg);
    }
    return HandleShortcut(msg) ? TRUE : CView::PreTranslateMessage(msg);
}

bool CPhotoView::HandleShortcut(const MSG* msg) {
    // Only key-downs count, while the view is visible and outside help mode, with Ctrl held as Qt
    // reports it at handling time.
    if (msg->message != WM_KEYDOWN || !IsWindowVisible() || SkinIsHelpMode())
        return false;
    if (!(QGuiApplication::keyboardModifiers() & Qt::ControlModifier))
        return false;
    switch (msg->wParam) {
    case 'Z':
        // The pending frame pick is recorded first, so the position Ctrl+Z steps back from
        // includes it.
        RecordPendingFrame();
        if (m_history.GetPosition() > 0)
            SendMessage(WM_HISTORY_SELECT, WPARAM(m_history.GetPosition() - 1));
        // Ctrl+Z and Ctrl+Y consume the key even when there is nothing to undo or redo.
        return true;
    case 'Y':
        if (m_history.GetPosition() + 1 < m_history.CompleteCount())
            SendMessage(WM_HISTORY_SELECT, WPARAM(m_history.GetPosition() + 1));
        return true;
    case 'S':
        // The panel gets the save first, then this view.
        if (m_pPanel && m_pPanel->IsWindow())
            m_pPanel->SendMessage(WM_EDIT_OPERATION, kSave);
        SendMessage(WM_EDIT_OPERATION, kSave);
        return true;
    default:
        return false;
    }
}

// ---- Messages from the frame and the panel ----

LRESULT CPhotoView::OnPhotoViewClosing(WPARAM, LPARAM) {
    // Switching to no operation first, then waiting for writes, lets HasChanges see every record.
    SendMessage(WM_EDIT_OPERATION, kNoOperation);
    m_history.WaitForWrites();
    // Only a chosen save that fails keeps the photo; any other dialog answer discards the edits
    // and unloads.
    if (m_image && HasChanges() &&
        CMessageDialog(Res::LoadString(Ids::kConfirmTitle), Res::LoadString(Ids::kAskSavePhoto), 1,
                       1)
                .DoModal() == IDOK &&
        !SaveNow())
        return 0; // the edits stay on the screen
    Unload();
    SendMessage(WM_EDIT_OPERATION, kNoOperation);
    return 1;
}

LRESULT CPhotoView::OnHistorySelect(WPARAM wParam, LPARAM) {
    const int index = int(wParam);
    SharedImage image;
    // A failed select changes nothing; a null image keeps the current one while the caption is
    // still restored.
    if (!m_history.Select(index, &image))
        return 0;
    if (image)
        m_image = std::move(image);
    if (const HistoryRecord* record = m_history.Get(index))
        RestoreCaption(record->state);
    // The base is taken again from the selected image only when an operation holds one.
    if (m_baseImage)
        TakeBase();
    DropPreview();
    DropCache();
    RedrawNow();
    RepaintPanel();
    return 0;
}

LRESULT CPhotoView::OnSliderValue(WPARAM wParam, LPARAM lParam) {
    const int value = int(lParam);
    switch (wParam) {
    // Scale, brightness and contrast both store the value and start a preview; opacity is only
    // stored.
    case 660:
        m_nScale = value;
        UpdatePreview(kScale, value);
        break;
    case 670:
        m_nBrightness = value;
        UpdatePreview(kBrightness, value);
        break;
    case 680:
        m_nContrast = value;
        UpdatePreview(kContrast, value);
        break;
    case 700:
        m_nOpacity = value;
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CPhotoView::OnEditValue(WPARAM wParam, LPARAM lParam) {
    // Only id 644 sets the angle.
    if (wParam == 644)
        m_nAngle = int(lParam);
    return 0;
}

LRESULT CPhotoView::OnTextColor(WPARAM wParam, LPARAM) {
    // The colour applies at once to the caption and to any open box.
    m_crPanel = COLORREF(wParam);
    m_caption.color = m_crPanel;
    if (m_pTextBox)
        m_pTextBox->SetTextColor(m_crPanel);
    return 0;
}

LRESULT CPhotoView::OnTextFont(WPARAM wParam, LPARAM lParam) {
    // A zero wParam or lParam leaves the size or face unchanged; lParam is read as a pointer to a
    // QString and copied.
    if (wParam) {
        m_nPanelFontSize = int(wParam);
        m_caption.font.lfHeight = m_nPanelFontSize;
    }
    if (lParam) {
        m_strPanelFace = *reinterpret_cast<const QString*>(lParam);
        m_caption.font.lfFaceName = m_strPanelFace;
    }
    if (m_pTextBox) {
        LOGFONT font = m_pTextBox->GetBoxFont();
        if (wParam)
            font.lfHeight = m_nPanelFontSize;
        if (lParam)
            font.lfFaceName = m_strPanelFace;
        m_pTextBox->SetBoxFont(font);
    }
    return 0;
}

// A frame picked in the frame operation is recorded when the operation is left; the history
// keys record it first, so that Ctrl+Z takes back the pick itself.
void CPhotoView::RecordPendingFrame() {
    // This acts only in the frame operation with a pick not yet recorded.
    if (m_nOperation != kFrame || !m_bFrameChanged)
        return;
    m_bFrameChanged = 0;
    // Later entries are dropped before recording, and the wait makes the record complete before
    // the history keys read the position.
    m_history.Truncate();
    Record(kFrame);
    m_history.WaitForWrites();
}

LRESULT CPhotoView::OnFrameSelect(WPARAM wParam, LPARAM) {
    const int index = int(wParam);
    // Picking the current frame again records nothing.
    if (index == m_caption.frame)
        return 0;
    m_bFrameChanged = 1;
    m_caption.frame = index;
    DropCache();
    RedrawNow();
    return 0;
}

// The operation switch of the photo view and every operation with its history record.
#include "photoedit/PhotoView.h"

#include "controls/FrameMessages.h"
#include "controls/MessageDialog.h"
#include "library/VelloraDoc.h"
#include "library/WorkerPause.h"
#include "outside/pixwerk/Resample.h"
#include "outside/pixwerk/Transforms.h"
#include "res/Resources.h"
#include "res/StringIds.h"

#include <cmath>

namespace {

// A modal notice under the note title; every refusal in this file shows one and then returns
// without changing anything.
void ShowNotice(int text) {
    CMessageDialog(Res::LoadString(Ids::kNoteTitle), Res::LoadString(text), 1, 0).DoModal();
}

// True when the corners coincide on either axis; equality does not depend on the drag direction,
// so the raw selection needs no normalising here.
bool Empty(const CRect& selection) {
    return selection.right == selection.left || selection.bottom == selection.top;
}

} // namespace

// wParam carries the operation being chosen.
LRESULT CPhotoView::OnEditOperation(WPARAM wParam, LPARAM) {
    const int next = int(wParam);
    const int current = m_nOperation;
    // Choosing the current operation again does nothing, except for Negative, which inverts the
    // picture once more each time it is chosen.
    if (next == current && next != kNegative)
        return 0;
    // Save has already run when it was entered, so returning from it to no operation only resets
    // the mode, with no leave or enter step.
    if (current == kSave && next == kNoOperation) {
        m_nOperation = kNoOperation;
        return 0;
    }
    // The old operation must be left first so its work is recorded or cleared (the caption
    // committed, a frame change recorded) before the mode changes and the next one starts.
    LeaveOperation(current, next);
    m_nOperation = next;
    EnterOperation(next);
    return 0;
}

void CPhotoView::LeaveOperation(int current, int next) {
    switch (current) {
    case kRotate:
    case kScale:
    case kBrightness:
    case kContrast:
        // Drops this file's reference to the base picture. A live preview is removed and redrawn
        // at once so the screen shows the applied image and not the slider's preview.
        m_baseImage.reset();
        if (m_preview.active) {
            DropPreview();
            RedrawNow();
        }
        break;
    case kCut:
    case kMerge:
        m_bSelectionMode = 0;
        m_rcSelection = CRect();
        RedrawNow();
        break;
    case kText:
        // CommitText receives the next operation because it decides from it whether to destroy the
        // text box or keep it hidden.
        CommitText(next);
        break;
    case kFrame:
        // Frame edits become a single history step, recorded on leaving and only when something
        // changed.
        if (m_bFrameChanged) {
            m_bFrameChanged = 0;
            m_history.Truncate();
            Record(kFrame);
        }
        break;
    default:
        break;
    }
}

void CPhotoView::EnterOperation(int next) {
    // m_nOperation has already been switched by the caller, so without an image the mode still
    // changes but nothing starts.
    if (!m_image)
        return;
    switch (next) {
    case kRotate:
    case kScale:
    case kBrightness:
    case kContrast:
        TakeBase();
        break;
    case kGray:
        // Gray, Negative and Save take effect as soon as they are chosen, with no further input.
        Gray();
        break;
    case kNegative:
        Negative();
        break;
    case kText:
        StartText();
        break;
    case kFrame:
        m_bFrameChanged = 0;
        break;
    case kSave:
        Save();
        break;
    default:
        break;
    }
}

// The turn, scale, brightness and contrast work from the picture shown when they start, or
// when the history puts another picture on the screen while they are chosen.
void CPhotoView::TakeBase() {
    // The base shares the shown picture. Rotation restarts at 0 because later turns add up from
    // this base, and the font height is kept so scaling multiplies the original height and not one
    // already scaled.
    m_baseImage = m_image;
    m_nRotation = 0;
    m_nBaseFontHeight = m_caption.font.lfHeight;
}

// ---- The frame every change follows ----

void CPhotoView::Record(unsigned type) {
    if (!m_image)
        return;
    // A failure to prepare the history folder or to add the step is reported, but the change
    // already made to the picture stays, and the panel is repainted either way.
    if (!PrepareHistoryFolder() || !m_history.Add(type, m_image, m_caption))
        ReportHistoryFailure();
    RepaintPanel();
}

void CPhotoView::Refresh(unsigned type) {
    // Cached drawing is dropped before recording and redrawing so the redraw uses the new picture.
    DropCache();
    Record(type);
    RedrawNow();
}

bool CPhotoView::ReplaceFromBase(const std::function<ImagePtr(const BitmapInfoHeader*)>& make,
                                 unsigned type) {
    // Results are always built from the base, never from the current picture, so repeated turns or
    // scales do not compound.
    if (!m_image || !m_baseImage)
        return false;
    ImagePtr image = make(m_baseImage.get());
    if (!image)
        return false;
    // The history is truncated only once make has produced an image; when make fails, the picture,
    // history and preview are left as they were.
    m_history.Truncate();
    m_image = SharedImage(std::move(image));
    DropPreview();
    Refresh(type);
    return true;
}

bool CPhotoView::OwnImage() {
    // Copy-on-write: the picture may be changed in place only when the history does not hold it
    // and this pointer is its only owner (a base copy sharing it counts). Otherwise it is replaced
    // by a duplicate, and a failed duplicate returns false with nothing changed.
    if (!m_history.Holds(m_image.get()) && m_image.use_count() == 1)
        return true;
    SharedImage copy(ImagePtr(DuplicateImage(m_image.get())));
    if (!copy)
        return false;
    m_image = std::move(copy);
    return true;
}

// ---- Rotate, flip, scale, brightness, contrast ----

void CPhotoView::OnRotateCommand(UINT id) {
    static const int kTurns[] = {90, -90, 0, 0};
    const int index = int(id) - 640;
    // Command ids start at 640: 640 turns +90, 641 turns -90, 642 and 643 turn by plus or minus
    // m_nAngle. The turn adds to the rotation so far, and the base is rotated once by the total,
    // so 90 then 90 gives a single 180 rotation of the base.
    const int turn = index == 2 ? m_nAngle : index == 3 ? -m_nAngle : kTurns[index];
    const int rotation = m_nRotation + turn;
    if (ReplaceFromBase(
            [rotation](const BitmapInfoHeader* base) {
                return ImagePtr(pixwerk::RotatedCopy(base, rotation, kRotateFill));
            },
            kRotate))
        m_nRotation = rotation;
}

void CPhotoView::OnFlipCommand(UINT id) {
    if (!m_image || !OwnImage())
        return;
    m_history.Truncate();
    ImageHandle image = m_image.get();
    // The flip works in place on a picture OwnImage has made private, so history entries are not
    // altered; ids up to 651 pass one mode and higher ids the other.
    FlipImage(&image, id <= 651 ? 2 : 1);
    Refresh(kFlip);
}

void CPhotoView::OnApplyScale() {
    const int scale = m_nScale;
    const int baseHeight = m_nBaseFontHeight;
    if (ReplaceFromBase(
            [this, scale, baseHeight](const BitmapInfoHeader* base) {
                ImagePtr image(pixwerk::ScaledCopy(base, scale));
                if (image)
                    m_caption.font.lfHeight = int(double(scale) * 0.01 * double(baseHeight));
                return image;
            },
            kScale))
        NotifySelectionSize(0, 0);
}

void CPhotoView::OnApplyBrightness() {
    const int amount = m_nBrightness;
    // The slider values are copied now, so the lambda does not read members while make runs.
    ReplaceFromBase(
        [amount](const BitmapInfoHeader* base) {
            return ImagePtr(pixwerk::BrightenedCopy(base, amount));
        },
        kBrightness);
}

void CPhotoView::OnApplyContrast() {
    const int amount = m_nContrast;
    ReplaceFromBase(
        [amount](const BitmapInfoHeader* base) {
            return ImagePtr(pixwerk::ContrastedCopy(base, amount));
        },
        kContrast);
}

void CPhotoView::Gray() {
    if (!OwnImage())
        return;
    // Same order as Negative: make the picture private, truncate the history, change the pixels in
    // place, then drop cache, record and redraw.
    m_history.Truncate();
    GrayImage(m_image.get());
    Refresh(kGray);
}

void CPhotoView::Negative() {
    if (!OwnImage())
        return;
    m_history.Truncate();
    InvertImage(m_image.get());
    Refresh(kNegative);
}

// ---- Cut and merge ----

void CPhotoView::OnSelectRegion() {
    if (m_image)
        m_bSelectionMode = 1;
}

bool CPhotoView::MapSelection(CRect* pixels) {
    const CRect s = NormalizedSelection(m_rcSelection);
    const CPoint at = ViewToImage(s.TopLeft(), m_placement, m_ptPan);
    *pixels = CRect(at.x, at.y, at.x + s.Width() + 1, at.y + s.Height() + 1);
    return true;
}

void CPhotoView::NotifySelectionSize(int w, int h) {
    // The panel may not exist or may already be destroyed; the message is sent only to a live
    // window.
    if (m_pPanel && m_pPanel->IsWindow())
        m_pPanel->SendMessage(WM_SELECTION_SIZE, WPARAM(w), LPARAM(h));
}

void CPhotoView::OnCut() {
    if (!m_image)
        return;
    if (Empty(m_rcSelection)) {
        ShowNotice(Ids::kNoCutSelection);
        return;
    }
    CRect pixels;
    MapSelection(&pixels);
    // Replaces any earlier clipboard copy. The picture and history are untouched and the selection
    // rectangle stays, so a merge can use it.
    m_clipboard.reset(CopyImageRegion(m_image.get(), pixels.left, pixels.top, pixels.Width(),
                                      pixels.Height()));
    NotifySelectionSize(0, 0);
    m_bSelectionMode = 0;
    RedrawNow();
}

void CPhotoView::OnMerge() {
    if (!m_image)
        return;
    if (!m_clipboard) {
        ShowNotice(Ids::kNoClipboard);
        return;
    }
    if (Empty(m_rcSelection)) {
        ShowNotice(Ids::kNoPasteSelection);
        return;
    }
    CRect pixels;
    MapSelection(&pixels);
    // Checked after the notices, so a refusal never leaves behind a private copy of the picture.
    if (!OwnImage())
        return;
    m_history.Truncate();
    ImageHandle target = m_image.get();
    // The clipboard is pasted into the selection's pixel rectangle, the selection's width and
    // height are passed along with it, and m_nOpacity sets the blend.
    PasteImageRegion(&target, pixels.left, pixels.top, m_clipboard.get(), pixels.Width(),
                     pixels.Height(), m_nOpacity);
    DropCache();
    Record(kMerge);
    m_bSelectionMode = 0;
    m_rcSelection = CRect();
    RedrawNow();
}

// ---- Caption ----

void CPhotoView::MakeTextBox(const CRect& rect, bool visible) {
    m_pTextBox = std::make_unique<CPhotoTextBox>();
    m_pTextBox->SetBackgroundPainter(
        [this](CDC* dc, const CRect& area) { PaintUnderTextBox(dc, area); });
    m_pTextBox->CreateBox(rect, this, visible);
}

void CPhotoView::StartText() {
    m_bTextMode = 1;
    m_history.Truncate();
    // The view is redrawn before the box is placed, so it reflects the truncated history and
    // dropped cache.
    DropCache();
    RedrawNow();
    const int w = GetImageWidth(m_image.get()), h = GetImageHeight(m_image.get());
    const CPoint at = CaptionBoxPosition(m_caption.x, m_caption.y, w, h, m_placement, m_ptPan);
    // A 20x20 start size; SetBoxFont below refits the box around the text.
    const CRect rect(at.x, at.y, at.x + 20, at.y + 20);
    if (m_pTextBox) {
        m_bTextPlaced = 1;
        m_pTextBox->SetBoxRect(rect);
        m_pTextBox->MoveWindow(&rect, TRUE);
        m_pTextBox->ShowWindow(SW_SHOW);
    } else if (m_caption.caption.isEmpty()) {
        m_bTextPlaced = 0;
        return;
    } else {
        MakeTextBox(rect, true);
        m_bTextPlaced = 1;
    }
    // The text must be set before the font, because SetBoxFont refits around the accepted text and
    // SetText does not refit.
    m_pTextBox->SetTextColor(m_caption.color);
    m_pTextBox->SetText(m_caption.caption);
    m_pTextBox->SetBoxFont(m_caption.font);
    m_pTextBox->SetFocus();
}

void CPhotoView::CommitText(int next) {
    m_bTextMode = 0;
    m_bTextPlaced = 0;
    if (!m_image)
        return;
    if (m_pTextBox) {
        m_caption.caption = m_pTextBox->GetText();
        m_caption.color = m_pTextBox->GetTextColor();
        m_caption.font = m_pTextBox->GetBoxFont();
        const int w = GetImageWidth(m_image.get()), h = GetImageHeight(m_image.get());
        // The box's top-left is stored as fractions of the image size, so the caption keeps its
        // place on the photo when the picture is scaled or the view resized.
        CaptionFractions(m_pTextBox->GetBoxRect().TopLeft(), w, h, m_placement, m_ptPan,
                         &m_caption.x, &m_caption.y);
        // A hidden box would keep the keyboard: typing would go on changing it unseen and
        // Ctrl+Z/Ctrl+Y/Ctrl+S would be its own text keys instead of the screen's.
        const bool hadFocus = CWnd::GetFocus() == m_pTextBox.get();
        m_pTextBox->ShowWindow(SW_HIDE);
        if (hadFocus && IsWindowVisible())
            SetFocus();
    }
    // A caption step is recorded even when no box existed, so leaving text mode always adds one
    // history entry.
    m_history.Truncate();
    Record(kText);
    DropCache();
    RedrawNow();
    // The box is kept hidden for StartText to reuse unless the view is saving or leaving all
    // operations.
    if (next == kSave || next == kNoOperation)
        m_pTextBox.reset();
}

// ---- Save ----

void CPhotoView::Save() {
    if (m_image && m_pItem)
        SaveNow();
}

bool CPhotoView::SaveNow() {
    CVelloraDoc* doc = Document();
    const QString oldPath = m_pItem ? m_pItem->GetImagePath() : QString();
    if (!doc || !m_image || oldPath.isEmpty())
        return false;
    // The picture goes to a new file name made from the old path; if writing fails, the item keeps
    // its old path and nothing else changes.
    const QString path = doc->MakePhotoFileName(oldPath);
    {
        // The worker may be making this photo's display copy right now.
        WorkerPause pause(*doc);
        if (!SaveImageFile(m_image.get(), path)) {
            CMessageDialog(Res::LoadString(Ids::kErrorTitle),
                           Res::LoadFormattedString(Ids::kPhotoSaveFailed, {path}), 1, 0)
                .DoModal();
            return false;
        }
        m_pItem->SetImagePath(path);
        doc->MakeDisplayCopy(*m_pItem, m_image.get());
        m_pItem->SetCaption(m_caption.caption);
        m_pItem->SetCaptionColor(m_caption.color);
        LOGFONT font = m_pItem->GetCaptionFont();
        // Only the height and face name come from the caption font; the item's other font fields
        // are kept.
        font.lfHeight = m_caption.font.lfHeight;
        font.lfFaceName = m_caption.font.lfFaceName;
        m_pItem->SetCaptionFont(font);
        m_pItem->SetCaptionX(m_caption.x);
        m_pItem->SetCaptionY(m_caption.y);
        m_pItem->SetFrame(m_caption.frame);
        doc->SetModified(true);
    }
    // Pending history writes must finish before the history is cleared; this runs after the worker
    // pause has ended.
    m_history.WaitForWrites();
    m_history.Clear();
    m_image.reset();
    m_baseImage.reset();
    DropPreview();
    DropCache();
    TakePhoto();
    RedrawNow();
    RepaintPanel();
    return true;
}

// ---- Live preview of the sliders ----

void CPhotoView::UpdatePreview(int operation, int value) {
    // Only the slider of the operation now chosen previews, and only when a base exists to work
    // from.
    if (!m_image || !m_baseImage || operation != m_nOperation)
        return;
    const int bw = GetImageWidth(m_baseImage.get()), bh = GetImageHeight(m_baseImage.get());
    m_preview.active = true;
    m_preview.operation = operation;
    m_preview.value = value;
    // Clearing the part makes the next paint build it again from the new value.
    m_preview.part.reset();
    m_preview.font = m_caption.font;
    if (operation == kScale) {
        // For a scale preview the size follows the percentage: an 800x600 base at 50 gives
        // 400x300, and the font height is scaled the same way OnApplyScale scales it.
        m_preview.w = std::max(1, int(std::lround(bw * (value / 100.0))));
        m_preview.h = std::max(1, int(std::lround(bh * (value / 100.0))));
        m_preview.font.lfHeight = int(double(value) * 0.01 * double(m_nBaseFontHeight));
    } else {
        m_preview.w = bw;
        m_preview.h = bh;
    }
    RedrawNow();
}

// Builds only the visible part of the preview. The interior is moved into preview pixel
// coordinates by subtracting the origin and adding the pan, then cut to the preview size.
void CPhotoView::BuildPreviewPart(const PhotoPlacement& placement, const CPoint& pan) {
    if (!placement.valid || !m_baseImage)
        return;
    const CPoint shift = placement.fits ? CPoint(0, 0) : pan;
    CRect interior = placement.fits ? placement.image
                                    : CRect(placement.frame.left + 1, placement.frame.top + 1,
                                            placement.frame.right, placement.frame.bottom);
    const CPoint o = placement.Origin();
    interior.OffsetRect(-o.x + shift.x, -o.y + shift.y);
    CRect region;
    region.IntersectRect(interior, CRect(0, 0, m_preview.w, m_preview.h));
    if (region.IsRectEmpty())
        return;
    // The part already made is reused while the visible region stays the same.
    if (m_preview.part && m_preview.partRect == region)
        return;
    ImagePtr part;
    if (m_preview.operation == kScale) {
        const double f = 100.0 / double(m_preview.value);
        // Maps the region back to base pixels, with floor and ceil so the copy covers it. At value
        // 200, region (10,10,30,30) gives base (5,5,15,15), which is resized from 10x10 to 20x20.
        const int x0 = int(std::floor(region.left * f)), y0 = int(std::floor(region.top * f));
        const int x1 = int(std::ceil(region.right * f)), y1 = int(std::ceil(region.bottom * f));
        part.reset(CopyImageRegion(m_baseImage.get(), x0, y0, x1 - x0, y1 - y0));
        if (part && !ResizeImage(part, region.Width(), region.Height()))
            part.reset();
    } else {
        part.reset(CopyImageRegion(m_baseImage.get(), region.left, region.top, region.Width(),
                                   region.Height()));
        if (part && m_preview.operation == kBrightness)
            AdjustImageBrightness(part, m_preview.value);
        else if (part)
            AdjustImageContrast(part, m_preview.value);
    }
    // If the copy or the resize fails, the earlier part and its rectangle are kept.
    if (!part)
        return;
    m_preview.part = std::move(part);
    m_preview.partRect = region;
}

void CPhotoView::DropPreview() {
    m_preview.active = false;
    m_preview.part.reset();
}

/*
 * Builds and lays out the five settings pages. Each constructor copies the current values from the
 * host, or fixed defaults when the host is null. On its first call, Layout creates the skinned
 * controls or positions the template's controls; later calls only move them. DoDataExchange and
 * the notification handlers keep the members in step with the controls. The user page fills both
 * password boxes with the placeholder while a password is stored, and strips it as soon as a box
 * is edited.
 */
#include "settings/SettingsPages.h"

#include "controls/SkinCheckButton.h"
#include "controls/SkinHost.h"
#include "library/VelloraDoc.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "settings/SettingsRules.h"
#include "style/Style.h"

namespace {

// Converts the item's screen rectangle into the parent's client coordinates, which is what
// MoveWindow on a child expects.
CRect ItemRect(CWnd* parent, UINT id) {
    CRect rc;
    if (CWnd* item = parent->GetDlgItem(id)) {
        item->GetWindowRect(&rc);
        parent->ScreenToClient(&rc);
    }
    return rc;
}

// Moves the item to (x, y) and keeps its current width and height; an absent item is left alone.
void MoveItem(CWnd* parent, UINT id, int x, int y) {
    if (CWnd* item = parent->GetDlgItem(id)) {
        const CRect rc = ItemRect(parent, id);
        item->MoveWindow(x, y, rc.Width(), rc.Height(), TRUE);
    }
}

// Keeps its size; centred across the page, its bottom 10 above the page's bottom.
void PlaceNoteAtBottom(CWnd* page, UINT id) {
    CRect client;
    page->GetClientRect(&client);
    const CRect rc = ItemRect(page, id);
    // Example: a client 400 wide and 300 tall with a 300×50 note puts the note at x 50, y 240.
    MoveItem(page, id, (client.Width() - rc.Width()) / 2, client.bottom - 10 - rc.Height());
}

} // namespace

// ---- User ----

CUserPropertyPage::CUserPropertyPage(ISettingsHost* host) : CPropertyPage(kTemplateId) {
    // A null host or document leaves the user name empty and m_bHadPassword false, so no
    // placeholder is shown.
    CVelloraDoc* doc = host ? host->Document() : nullptr;
    if (doc) {
        m_strUser = doc->GetUserName();
        m_bHadPassword = doc->HasPassword();
    }
    // Both strings get the placeholder, so DoDataExchange puts it into both boxes and
    // IsPasswordUnchanged can recognise it later.
    if (m_bHadPassword)
        m_strPassword = m_strConfirm = Settings::PasswordPlaceholder();
    // Edits to either password box go through DropPlaceholder, so typing replaces the placeholder
    // instead of adding to it.
    MapNotify(kPasswordId, EN_CHANGE, &CUserPropertyPage::OnPasswordChanged);
    MapNotify(kConfirmId, EN_CHANGE, &CUserPropertyPage::OnConfirmChanged);
}

// Reads the members, so it reflects the boxes only after DoDataExchange has saved them. It is
// false when no password was stored, even if both boxes happen to be equal.
bool CUserPropertyPage::IsPasswordUnchanged() const {
    return m_bHadPassword && m_strPassword == Settings::PasswordPlaceholder() &&
           m_strConfirm == Settings::PasswordPlaceholder();
}

int CUserPropertyPage::OnCreate(CREATESTRUCT* cs) {
    const CStyle* style = SkinStyle();
    // Deleting first lets a repeated OnCreate replace the brush; without a style the edit body
    // falls back to white.
    m_brEdit.DeleteObject();
    m_brEdit.CreateSolidBrush(style ? style->m_crEditBody : RGB(255, 255, 255));
    return CPropertyPage::OnCreate(cs);
}

CBrush* CUserPropertyPage::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // Edit boxes are painted with the style's edit colour, and their text draws with no background
    // of its own.
    if (ctlColor == CTLCOLOR_EDIT) {
        dc->SetBkMode(TRANSPARENT);
        return &m_brEdit;
    }
    return CPropertyPage::OnCtlColor(dc, wnd, ctlColor);
}

void CUserPropertyPage::Layout() {
    CRect client;
    GetClientRect(&client);
    const int x = (client.Width() - kColumnWidth) / 2;
    // 150 is the height of the three rows, each a label plus a box of kRowHeight 25. The block is
    // centred and then raised by 5; a client 300 tall starts at y 70.
    int y = (client.Height() - 150) / 2 - 5;
    struct Row {
        UINT label;
        CSkinEdit* box;
        UINT id;
        DWORD style;
        int limit;
    };
    // Each row puts its label on one line and its box on the next; only the two password boxes
    // mask their input.
    const Row rows[3] = {
        {kUserLabelId, &m_editUser, kUserId, 0, Settings::kUserNameBytes},
        {kPasswordLabelId, &m_editPassword, kPasswordId, ES_PASSWORD, Settings::kPasswordBytes},
        {kConfirmLabelId, &m_editConfirm, kConfirmId, ES_PASSWORD, Settings::kPasswordBytes},
    };
    for (const Row& row : rows) {
        if (CWnd* label = GetDlgItem(row.label))
            label->MoveWindow(x, y, ItemRect(this, row.label).Width(), kRowHeight, TRUE);
        y += kRowHeight;
        const CRect box(x, y, x + kColumnWidth, y + kRowHeight);
        // The boxes are created on the first Layout and only moved afterwards, so the text limit
        // is set once.
        if (row.box->IsWindow()) {
            row.box->MoveWindow(&box, TRUE);
        } else {
            row.box->CreateEx(0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | row.style,
                              box, this, row.id);
            row.box->LimitText(row.limit);
        }
        y += kRowHeight;
    }
}

void CUserPropertyPage::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, kUserId, m_strUser);
    DDX_Text(dx, kPasswordId, m_strPassword);
    DDX_Text(dx, kConfirmId, m_strConfirm);
}

void CUserPropertyPage::DropPlaceholder(CSkinEdit& box) {
    // Whatever was typed into the placeholder stays; the placeholder itself goes.
    const QString text = box.GetWindowText();
    QString typed = text;
    // The placeholder is one character repeated, so removing every copy of its first character
    // removes the placeholder and keeps anything typed.
    typed.remove(Settings::PasswordPlaceholder().at(0));
    // SetWindowText raises EN_CHANGE again. On that second pass nothing is left to remove, so this
    // return ends the recursion.
    if (typed == text)
        return;
    box.SetWindowText(typed);
    // Puts the caret after the kept text. Example: the placeholder plus a typed "a" leaves "a"
    // with the caret at 1.
    box.SetSel(int(typed.size()), int(typed.size()));
}

void CUserPropertyPage::OnPasswordChanged() {
    DropPlaceholder(m_editPassword);
}

void CUserPropertyPage::OnConfirmChanged() {
    DropPlaceholder(m_editConfirm);
}

// ---- Page-turn speed ----

CFlipPropertyPage::CFlipPropertyPage(ISettingsHost* host)
    : CPropertyPage(kTemplateId), m_nSteps(host ? host->GetFlipSteps() : 8) {}

// A 200×80 slider is centred; the first Layout creates and fills it, and later calls only move it.
void CFlipPropertyPage::Layout() {
    CRect client;
    GetClientRect(&client);
    // Only left and top of this rectangle are used.
    const CRect rect((client.Width() - 200) / 2, (client.Height() - 80) / 2, 0, 0);
    const CRect slider(rect.left, rect.top, rect.left + 200, rect.top + 80);
    if (m_slider.IsWindow()) {
        m_slider.MoveWindow(&slider, TRUE);
        return;
    }
    m_slider.m_strTitle = Res::LoadString(Ids::kFlipSpeedTitle);
    m_slider.SetLeftText(Res::LoadString(Ids::kFlipSlow));
    m_slider.SetRightText(Res::LoadString(Ids::kFlipFast));
    m_slider.m_bShowValues = 0;
    m_slider.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, slider, this, kSliderId);
    m_slider.SetRange(Settings::kMinFlipSteps, Settings::kMaxFlipSteps);
    // The position is mirrored so that fast lies on the right: 8 steps gives 3 + 30 − 8 = 25.
    m_slider.SetPos(Settings::FlipSliderPosition(m_nSteps));
}

// Every horizontal scroll from the slider maps its position back to steps with the same mirror.
void CFlipPropertyPage::OnHScroll(UINT, UINT, CWnd* scrollBar) {
    if (scrollBar == &m_slider)
        m_nSteps = Settings::FlipStepsForPosition(m_slider.GetPos());
}

// ---- Sounds ----

CSoundPropertyPage::CSoundPropertyPage(ISettingsHost* host) : CPropertyPage(kTemplateId) {
    RegisterButtonControls();
    // Index i is taken as an ISettingsHost::Sound value, so the four switches follow that order;
    // each defaults to on without a host.
    for (int i = 0; i < 4; ++i)
        m_switches[size_t(i)] = host ? host->GetSoundSwitch(ISettingsHost::Sound(i)) : 1;
}

void CSoundPropertyPage::Layout() {
    CRect client;
    GetClientRect(&client);
    const CRect first = ItemRect(this, kFirstCheckId);
    const int x = (client.Width() - first.Width()) / 2;
    int y = 30;
    // Check ids kFirstCheckId to kFirstCheckId + 3 are stacked from y 30, each just below the
    // previous one, all at the x that centres the first check.
    for (UINT id = kFirstCheckId; id < kFirstCheckId + 4; ++id) {
        MoveItem(this, id, x, y);
        y += ItemRect(this, id).Height();
    }
    PlaceNoteAtBottom(this, kNoteId);
}

void CSoundPropertyPage::DoDataExchange(CDataExchange* dx) {
    for (UINT i = 0; i < 4; ++i)
        DDX_Check(dx, kFirstCheckId + i, m_switches[i]);
}

// ---- Style ----

CStylePropertyPage::CStylePropertyPage(ISettingsHost* host)
    : CPropertyPage(kTemplateId), m_pHost(host), m_nStyle(host ? host->GetStyleIndex() : 1) {
    MapNotify(kListId, CBN_SELCHANGE, &CStylePropertyPage::OnSelChange);
}

// The label sits at y 10 and the drop list at y 40 to 70, both kWidth wide and centred.
void CStylePropertyPage::Layout() {
    CRect client;
    GetClientRect(&client);
    const int x = (client.Width() - kWidth) / 2;
    if (CWnd* label = GetDlgItem(kLabelId))
        label->MoveWindow(x, 10, kWidth, 30, TRUE);
    const CRect list(x, 40, x + kWidth, 70);
    if (m_list.IsWindow()) {
        m_list.MoveWindow(&list, TRUE);
    } else {
        m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, list, this, kListId);
        m_list.SetItemHeight(kRowHeight);
        const QStringList names =
            Settings::ListStyleArchives(m_pHost ? m_pHost->StyleFolder() : QString());
        for (const QString& name : names)
            m_list.AddString(name);
        // Shows at most six rows: 10 names gives 6 × 15 + 4 = 94, and 2 names gives 34.
        m_list.SetDropHeight(std::min(int(names.size()), 6) * kRowHeight + 4);
        // Style indexes start at 1 and list rows at 0.
        m_list.SetCurSel(m_nStyle - 1);
        m_list.Invalidate();
    }
    PlaceNoteAtBottom(this, kNoteId);
}

void CStylePropertyPage::OnSelChange() {
    // With no selection GetCurSel is negative, so the previous style index is kept.
    if (m_list.GetCurSel() >= 0)
        m_nStyle = m_list.GetCurSel() + 1;
}

// ---- Language ----

CLanguagePropertyPage::CLanguagePropertyPage(ISettingsHost* host)
    : CPropertyPage(kTemplateId), m_nLanguage(host ? host->GetLanguage() : 0) {
    RegisterButtonControls();
}

// The group box is centred, 5 above the middle, and the two radios are spread inside it.
void CLanguagePropertyPage::Layout() {
    CRect client;
    GetClientRect(&client);
    const CRect box = ItemRect(this, kGroupId);
    const int left = (client.Width() - box.Width()) / 2;
    const int top = (client.Height() - box.Height()) / 2 - 5;
    MoveItem(this, kGroupId, left, top);
    const CRect chinese = ItemRect(this, kChineseId);
    const CRect english = ItemRect(this, kEnglishId);
    // Three equal gaps: left of Chinese, between the radios and right of English. A box 240 wide
    // with two 60-wide radios gives gaps of 40.
    const int gap = (box.Width() - chinese.Width() - english.Width()) / 3;
    // 12 at the top of the box is left for its caption, and the radios are centred in the rest. A
    // box 60 tall with radios 20 tall puts them 26 below its top.
    const int radioTop = top + (box.Height() - chinese.Height() - 12) / 2 + 12;
    MoveItem(this, kChineseId, left + gap, radioTop);
    MoveItem(this, kEnglishId, left + gap + chinese.Width() + gap, radioTop);
}

void CLanguagePropertyPage::DoDataExchange(CDataExchange* dx) {
    // The value is the radio's index in the group that starts at the Chinese button.
    DDX_Radio(dx, kChineseId, m_nLanguage);
}

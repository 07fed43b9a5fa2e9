/*
 * Makes a bar button on the first call and only moves it on later ones; the result tells the
 * caller which happened.
 */
#include "controls/BarButtons.h"

#include "res/Resources.h"

#include <QWidget>

bool PlaceBarButton(CSkinButton& button, CWnd* bar, UINT command, const CRect& rect,
                    int captionString, int tipString) {
    if (button.IsWindow()) {
        button.MoveWindow(&rect, TRUE);
        return false;
    }
    button.Create(Res::LoadString(captionString), WS_CHILD | WS_VISIBLE, rect, bar, command);
    if (QWidget* w = button.GetSafeHwnd(); w && tipString)
        w->setToolTip(Res::LoadString(tipString));
    return true;
}

/*
 * Runs the skinned message dialog modally, with its title loaded by string id.
 */
#include "app/AppMessages.h"

#include "controls/MessageDialog.h"
#include "res/Resources.h"

int ShowAppMessage(int titleString, const QString& text, int showOk, int showCancel) {
    return CMessageDialog(Res::LoadString(titleString), text, showOk, showCancel).DoModal();
}

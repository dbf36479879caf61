/*
 * Creates a window through a factory and shows it modally. Creation runs under a wait cursor
 * inside guarded, which reports a failure in a box titled ErrorTitle. When guarded answers false,
 * or the factory gives no window, nothing is shown and the answer is -1.
 */
#include "openwindow.h"

#include "appcontext.h"
#include "errorguard.h"
#include "messages.h"
#include "windowopener.h"

#include <QDialog>

int openFresh(AppContext& context, const std::function<std::unique_ptr<QDialog>()>& create)
{
    std::unique_ptr<QDialog> dialog;
    const bool created = guarded(context.messages,
                                 [&] {
                                     // The wait cursor lasts only while the window is created and
                                     // loads its data; it is gone by the time the window is shown.
                                     const WaitCursor wait;
                                     dialog = create();
                                 },
                                 {ErrorTitle, MsgIcon::None});
    if (!created || !dialog)
        return -1;
    return context.opener.openModal(*dialog);
}

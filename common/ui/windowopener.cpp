/*
 * The default opener runs the dialog's own modal loop and returns its result code.
 */
#include "windowopener.h"

#include <QDialog>

int WindowOpener::openModal(QDialog& dialog)
{
    return dialog.exec();
}

#pragma once

#include "waitcursor.h"

#include "declarationlist.h"

#include <QApplication>
#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QWidget;
struct AppContext;

/// Sizes of the windows are given in twips: 15 to a pixel at 96 dpi.
constexpr int twips(int value)
{
    return (value + 7) / 15;
}

/// What a declaration chooser's action button does with the selected declaration.
enum class ChooserAction { Modify, Delete };

/// The windows other parts of declform provide. The commands that open them stay disabled
/// until main sets them.
struct ShellWindows {
    /// The declaration window Frm947, for a new declaration (no row) or the row chosen in a
    /// chooser, `sent` when that chooser lists the sent declarations.
    using DeclarationFactory = std::function<std::unique_ptr<QDialog>(
        QWidget& parent, const std::optional<DeclarationRow>& chosen, bool sent)>;
    /// The print dialog frmImprimir, for the sent declarations or the saved ones.
    using PrintFactory = std::function<std::unique_ptr<QDialog>(QWidget& parent, bool sent)>;

    DeclarationFactory declaration;
    PrintFactory print;
};

/// Opens a freshly created window modally over its parent: the hourglass shows while it is
/// created and loads, and a database error while loading is shown in the system's error box
/// instead. Answers the window's result, or -1 when it could not be created.
int openFresh(AppContext& context, const std::function<std::unique_ptr<QDialog>()>& create);

/// The title of the box that reports a failed command.
inline const QString ErrorTitle = QStringLiteral("Error");

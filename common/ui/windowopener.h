#pragma once

class QDialog;

/// Opens windows modally. Every window of the programs opens its children through the one
/// opener it was given, so tests can drive a child window without a nested event loop.
class WindowOpener {
public:
    virtual ~WindowOpener() = default;
    /// Shows the dialog modally (hourglass restored by the caller) and answers its result.
    virtual int openModal(QDialog& dialog);
};

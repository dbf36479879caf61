#pragma once

#include <QDialog>
#include <QUrl>

class QTextBrowser;

/// The module's help in a window of its own, for a desktop without a viewer for HTML files:
/// the help file at a topic, with back, forward and contents.
class HelpViewer : public QDialog {
    Q_OBJECT
public:
    static const QString Caption;

    /// Shows `url` (the help file, with the topic's anchor when it has one).
    explicit HelpViewer(const QUrl& url, QWidget* parent = nullptr);

    QUrl source() const;

private:
    QTextBrowser* m_browser = nullptr;
};

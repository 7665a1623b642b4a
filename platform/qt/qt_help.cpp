// The help document in a plain Qt help window.
#include "platform/qt/qt_help.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

// Locates the help page and displays it, each function's result serving as the next one's
// argument. Directories are listed without checking that they exist; the environment's comes first
// and so overrides the others.
QStringList HelpDirectories()
{
    QStringList dirs;
    const QString fromEnvironment = qEnvironmentVariable("BRISK_HELP_DIR");
    if (!fromEnvironment.isEmpty()) {
        dirs << fromEnvironment;
    }
#ifdef BRISK_HELP_INSTALL_DIR
    dirs << QStringLiteral(BRISK_HELP_INSTALL_DIR);
#endif
    // applicationDirPath needs an application object; without one this entry is left out.
    if (QCoreApplication::instance() != nullptr) {
        dirs << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/brisk/help");
    }
#ifdef BRISK_HELP_SOURCE_DIR
    dirs << QStringLiteral(BRISK_HELP_SOURCE_DIR);
#endif
    return dirs;
}

// An unreadable index.html is passed over like a missing one, and the search goes on.
QString FindHelpDocument(const QStringList& dirs)
{
    for (const QString& dir : dirs) {
        const QFileInfo document(dir + QStringLiteral("/index.html"));
        if (document.isFile() && document.isReadable()) {
            // Resolves links and dots: /opt/bin/../share/brisk/help/index.html becomes
            // /opt/share/brisk/help/index.html if no links are involved.
            return document.canonicalFilePath();
        }
    }
    return QString();
}

// The window is returned not yet shown and deletes itself on closing, after which the pointer is
// invalid.
QTextBrowser* OpenHelpWindow(const QString& document)
{
    auto* browser = new QTextBrowser;
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setOpenExternalLinks(true);
    browser->setSource(QUrl::fromLocalFile(document));
    // The title comes from the loaded page, so setSource has to run first.
    const QString title = browser->documentTitle();
    browser->setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
    browser->resize(640, 480);
    // Closed from the keyboard as a document window is.
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        QObject::connect(new QShortcut(key, browser), &QShortcut::activated, browser,
                         &QWidget::close);
    }
    return browser;
}

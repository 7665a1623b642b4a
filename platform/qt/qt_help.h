// Where the program's help document is looked for, and the window that shows it.
#pragma once

#include <QString>
#include <QStringList>

class QTextBrowser;

// The directories that may hold the help document, in the order they are tried:
// $BRISK_HELP_DIR, the installed share/brisk/help, share/brisk/help next to the executable's
// directory, and the source tree's docs/help.
QStringList HelpDirectories();
// The first dirs entry's index.html that exists; empty when none does.
QString FindHelpDocument(const QStringList& dirs);
// Opens document in a new top-level help window.
QTextBrowser* OpenHelpWindow(const QString& document);

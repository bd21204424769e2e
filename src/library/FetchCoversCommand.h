#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// `orvella --fetch-covers [--dry-run] [--report FILE] DIR…`: fetches the missing covers of a whole library from the
// command line, without a window and without a display. Exit status: 0 when every album is settled, 1 when some were
// not found or failed, 2 for bad arguments or a folder on the command line that cannot be read, 130 when stopped
// (Ctrl+C); a restart goes on where it stopped.
namespace FetchCoversCommand {

inline const QString kOption = QStringLiteral("--fetch-covers");

struct Arguments {
    QStringList folders;
    QString report;  // the CSV file, empty for none
    bool dryRun = false;
    QString problem;  // why the arguments are refused; empty when they are good
};

// The arguments after the program's name. Pure.
Arguments parse(const QStringList& arguments);
// Checks the folders given: each must be a folder that can be read. The sentence for stderr, or empty.
QString folderProblem(const QStringList& folders);

// Runs the fetch when the command line asks for it (before anything needs a display) and answers its exit status;
// nothing otherwise.
std::optional<int> runIfAsked(int argc, char** argv);

}  // namespace FetchCoversCommand

#pragma once

#include "library/LibraryFetch.h"
#include "library/LibraryScan.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QThread;
struct Platform;
class SearchMemory;

// "Find missing covers…" of the tray menu: the library fetch in a small window. The folders are chosen, read on a
// worker (the interface keeps answering), the covers fetched with a progress bar; each cover found is listed with
// its thumbnail and ticked, and unticking one removes the file it was saved as. Stop ends the run at once.
class LibraryCoversWindow : public QWidget {
    Q_OBJECT
public:
    // `platform` and `memory` must outlive the window.
    LibraryCoversWindow(const Platform& platform, SearchMemory& memory, QWidget* parent = nullptr);
    ~LibraryCoversWindow() override;

    void setFolders(const QStringList& folders);
    QStringList folders() const;
    bool isRunning() const;

    QListWidget* results() const { return m_results; }
    QPushButton* startButton() const { return m_start; }

public slots:
    void start();
    void stop();

signals:
    void runEnded();

private:
    void addFolder();
    void onScanned();
    void onAlbumDone(int index);
    void onResultChanged(QListWidgetItem* item);
    void endRun();
    void showCounts();

    const Platform& m_platform;
    SearchMemory& m_memory;
    QListWidget* m_folders;
    QPushButton* m_start;
    QProgressBar* m_progress;
    QLabel* m_status;
    QListWidget* m_results;
    std::unique_ptr<LibraryScan> m_scan;
    QPointer<QThread> m_scanThread;
    std::shared_ptr<std::atomic<bool>> m_stopScan;
    std::unique_ptr<LibraryFetch> m_fetch;
    QList<LibraryScan::Entry> m_entries;
    int m_done = 0;
};

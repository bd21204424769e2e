#pragma once

#include "web/AlbumCoverCache.h"
#include "cover/CoverResolver.h"
#include "cover/LocalCoverSearch.h"
#include "cover/PlaceholderArt.h"
#include "cover/PlayerArtCache.h"

#include <QSize>

#include <memory>

#include <vector>

struct Platform;

// The cover resolver's real steps: the song's folder by the scan's rules, the picture inside the song file,
// the player's art, the web cover kept for an album without a folder, and the no-cover picture. Each works on its own
// copies and only reads, so it runs on any worker thread; pictures come out decoded and scaled to the cover area.
namespace CoverSteps {

struct Settings {
    LocalCoverSearch::Rules rules;
    bool embedded = true;  // "EmbeddedCover"
    bool player = true;    // "PlayerCover"
    QSize area;            // the cover area in pixels
    PlayerArtCache cache;
    qint64 webMaxBytes = 10LL * 1024 * 1024;
    // The player's stand-ins for "no art", shared by every song of the window and remembered across runs.
    std::shared_ptr<PlaceholderArt> placeholders = std::make_shared<PlaceholderArt>(PlaceholderArt::defaultFile());
    // Where the web covers of songs without a folder are kept.
    QString albumCovers = AlbumCoverCache::defaultFolder();
};

// How many pictures of one folder are tried before the folder counts as having none that decodes.
inline constexpr int kMaxTries = 8;

// The steps in their order. `platform` only serves the folder rules' file test (which logs nothing on a
// worker): it must outlive every worker.
std::vector<CoverResolver::Step> make(const Platform& platform, const Settings& settings);

// The folder's first picture whatever the scan, else the no-cover picture: what the web search puts back
// when it ends without a cover.
CoverResolver::Answer localCover(const Platform& platform, const Settings& settings, const CoverResolver::Song& song);
// A picture file at the cover area's size (ratio kept or stretched), as `source`.
CoverResolver::Answer pictureFile(const QString& path, bool keepRatio, QSize area, CoverResolver::Source source,
                                  const QString& procedure);

}  // namespace CoverSteps

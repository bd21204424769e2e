#include "winamp/PlayerLinkFactory.h"

namespace {

// Stands in until the MPRIS backend answers: no player is ever there.
class AbsentPlayerLink final : public PlayerLink {
public:
    bool IsPresent() override { return false; }
    long Query(int, long) override { return 0; }
    long Command(int, long) override { return 1; }
    std::string Caption() override { return {}; }
    std::string PlayingFile() override { return {}; }
};

}  // namespace

std::unique_ptr<PlayerLink> CreatePlayerLink(std::function<std::string()>)
{
    return std::make_unique<AbsentPlayerLink>();
}

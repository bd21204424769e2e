/*
 * Stands in for the dialog's file, colour and font choosers in tests. Each call records its
 * arguments in a public vector, then answers with the front of the matching public deque, which
 * the test fills beforehand. With an empty deque, openFile returns the request's initial file,
 * chooseColor returns kCancelled and chooseFont returns false, leaving the font untouched.
 * Placements are only recorded.
 */
#pragma once

#include "options/IChoosers.h"

#include <deque>
#include <vector>

// Choosers that answer from a script and record what they were asked; an empty script cancels.
class FakeChoosers final : public IChoosers {
public:
    void setPlacement(const ChooserPlacement& placement) override { placements.push_back(placement); }

    QString openFile(QWidget* owner, const OpenFileRequest& request) override
    {
        Q_UNUSED(owner);
        fileRequests.push_back(request);
        return next(files, request.initialFile);
    }

    qint64 chooseColor(QWidget* owner, qint64 initial, std::array<qint64, 16>& customColors, int mode) override
    {
        Q_UNUSED(owner);
        colorRequests.push_back({initial, mode});
        // Overwritten on each call, so after several calls it holds the palette offered by the
        // last one.
        lastCustomColors = customColors;
        return next(colors, kCancelled);
    }

    bool chooseFont(QWidget* owner, ChooserFont& font, qint64& color, int flags) override
    {
        Q_UNUSED(owner);
        Q_UNUSED(color);
        fontRequests.push_back({font, flags});
        if (fonts.empty())
            return false;
        font = next(fonts, font);
        return true;
    }

    std::deque<QString> files;
    std::deque<qint64> colors;
    std::deque<ChooserFont> fonts;

    std::vector<ChooserPlacement> placements;
    std::vector<OpenFileRequest> fileRequests;
    std::vector<std::pair<qint64, int>> colorRequests;      // initial colour, mode
    std::vector<std::pair<ChooserFont, int>> fontRequests;  // font as offered, flags
    std::array<qint64, 16> lastCustomColors{};

private:
    // Returns the oldest queued answer and removes it, so answers come out in the order they were
    // queued; an empty script yields otherwise and changes nothing.
    template <class T> static T next(std::deque<T>& script, const T& otherwise)
    {
        if (script.empty())
            return otherwise;
        T answer = script.front();
        script.pop_front();
        return answer;
    }
};

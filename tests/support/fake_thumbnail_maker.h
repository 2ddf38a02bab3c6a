#pragma once
#include <QImage>
#include <optional>
#include <utility>
#include <vector>

#include "app/studio/library_thumbnails.h"

namespace orvanta::testing {

// A thumbnail maker that keeps every job until the test answers it: draws a one-colour picture, or
// decodes the job's PNG when it carries one, or fails.
class FakeThumbnailMaker final : public ThumbnailMaking {
public:
    struct Pending {
        ThumbnailJob job;
        Done done;
    };

    void make(ThumbnailJob job, Done done) override { pending.push_back({std::move(job), std::move(done)}); }

    // Answers the oldest job; `fail` answers none. Answers whether a job was pending.
    bool answer(bool fail = false) {
        if (pending.empty())
            return false;
        Pending next = std::move(pending.front());
        pending.erase(pending.begin());
        if (fail) {
            next.done(std::nullopt);
            return true;
        }
        if (next.job.png) {
            ++decoded;
            next.done(
                ThumbnailPicture{LibraryThumbnails::image(*next.job.png).value_or(QImage()), *next.job.png});
            return true;
        }
        ++drawn;
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        next.done(ThumbnailPicture{image, LibraryThumbnails::png(image).value_or(QByteArray())});
        return true;
    }

    std::vector<Pending> pending;
    int drawn = 0;
    int decoded = 0;
};

}  // namespace orvanta::testing

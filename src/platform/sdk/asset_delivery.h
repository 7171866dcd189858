// AssetDelivery: the asset-delivery service stand-in. It fetches a named content pack into the
// data folder — from a local folder (by default the pack this build made, so a fresh checkout
// plays offline) or over HTTP (setting "services.packUrl") — checks it against its manifest and
// hands it over. A pack fetched once is used at the next start without a download; a damaged or
// partial one is refused, never half-used. Requests advance in the Services phase.
#pragma once

#include <memory>
#include <string>

#include "platform/sdk/content_pack.h"

namespace vp::sdk {

// A request's status, numbered as the game's status messages are.
enum class PackStatus : int {
    Pending = 0,
    Retrieving = 1,
    Available = 2,
    Loading = 3,
    Loaded = 4,
    Failed = 5,
    WaitingForWifi = 6,
};

class PackRequest {
public:
    PackStatus status() const { return status_; }
    // Download progress, 0..1.
    double progress() const { return progress_; }
    // Loaded or failed.
    bool isDone() const { return status_ == PackStatus::Loaded || status_ == PackStatus::Failed; }
    // The error code's name when failed ("NetworkError", "PackDamaged" ...), else "".
    const std::string& error() const { return error_; }
    // What went wrong, for the log ("" when nothing did).
    const std::string& detail() const { return detail_; }
    // The pack, once loaded.
    std::shared_ptr<const ContentPack> pack() const { return pack_; }
    const std::string& name() const { return name_; }

private:
    friend class AssetDelivery;
    struct Work;
    std::string name_;
    PackStatus status_ = PackStatus::Pending;
    double progress_ = 0;
    std::string error_;
    std::string detail_;
    std::shared_ptr<const ContentPack> pack_;
    std::shared_ptr<Work> work_;
};

class AssetDelivery {
public:
    // How requests are answered (the driver's `pack` command steers it; Deliver by default).
    enum class Answer { Deliver, Fail, Pending };

    AssetDelivery();
    ~AssetDelivery();

    // Starts fetching the pack `name`; the request advances every frame from now on.
    std::shared_ptr<PackRequest> request(const std::string& name);
    // Network reachability: while off, no download starts or goes on (they fail with
    // "NetworkError"); a pack already in the data folder still loads.
    // It is the services' one switch (networkReachable in services.h).
    bool reachable() const;
    void setReachable(bool reachable);
    // From now on requests are delivered, fail with `error` (an error code's name), or stay pending.
    void setAnswer(Answer answer, std::string error = {});
    // Where the local backend takes packs from (a folder holding NAME.pack); "" for the build's.
    void setLocalFolder(std::string folder) { localFolder_ = std::move(folder); }
    // No request, reachable, delivering, the build's folder (tests).
    void reset();

private:
    void advance();
    void step(PackRequest& r);
    bool installed_ = false;
    Answer answer_ = Answer::Deliver;
    std::string failWith_;
    std::string localFolder_;
    std::vector<std::shared_ptr<PackRequest>> running_;
};

// The process-wide service.
AssetDelivery& assetDelivery();

}  // namespace vp::sdk

#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "updates/update_checker.h"

namespace orvanta {

// The live transport: an HTTPS GET with the product's headers, no cookies, no cache and no compressed
// transfer. Redirects are followed here, one hop at a time, each new address passing the trust rule,
// at most `maxRedirects` of them. The body is refused as soon as the announced length or the bytes
// counted go past the limit.
class CurlUpdateTransport final : public UpdateTransport {
public:
    static constexpr long timeoutSeconds = 30;
    static constexpr long resourceTimeoutSeconds = 600;
    static constexpr int maxRedirects = 5;

    // Where a test's own server stands in for the update host. The program never makes one: it has no
    // setting or environment variable that reaches here, so it only ever talks to the update host
    // through the system's certificate authorities.
    struct TestRoute {
        std::string certificateAuthorityFile;  // the only authority trusted
        std::string address;                   // "127.0.0.1:PORT", reached for the update host's port 443
    };

    // Set from any thread to end the transfer under way, as the program ends: it stops within a tenth of
    // a second, whatever it waits for, and fails, and so does every later one, at once.
    using Cancel = std::shared_ptr<const std::atomic<bool>>;

    CurlUpdateTransport() = default;
    explicit CurlUpdateTransport(Cancel cancel) : cancel_(std::move(cancel)) {}
    explicit CurlUpdateTransport(TestRoute route, Cancel cancel = nullptr)
        : route_(std::move(route)), cancel_(std::move(cancel)) {}

    std::expected<std::string, UpdateTransportError> fetch(const WebAddress& url, std::size_t limit) override;

private:
    std::optional<TestRoute> route_;
    Cancel cancel_;
};

}  // namespace orvanta

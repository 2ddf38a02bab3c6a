#include "updates/curl_update_transport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

namespace orvanta {
namespace {

using namespace std::chrono_literals;

// The end of the program cancels a check whose host took the connection and then says nothing, as a
// hung server or a captive network does: the transfer, waiting for the host's answer to its handshake,
// ends once cancelled, not at its own time-out half a minute later, and a later one does not start.
TEST(CurlUpdateTransport, ACancelEndsATransferThatWaitsOnASilentHost) {
    const char* authorities = "/etc/ssl/certs/ca-certificates.crt";
    ASSERT_TRUE(std::filesystem::exists(authorities));
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));

    auto cancel = std::make_shared<std::atomic<bool>>(false);
    CurlUpdateTransport transport(CurlUpdateTransport::TestRoute{authorities, "127.0.0.1:" + port}, cancel);
    const WebAddress url = *WebAddress::parse("https://updates.brindlewick.com/orvanta/appcast.xml");
    auto fetched = std::async(std::launch::async, [&] { return transport.fetch(url, 1 << 20); });

    // The transfer is under way once its handshake's first words arrive; the host never answers them.
    const int connection = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(connection, 0);
    char hello[16];
    ASSERT_GT(::recv(connection, hello, sizeof hello, 0), 0);
    EXPECT_EQ(fetched.wait_for(0s), std::future_status::timeout);
    cancel->store(true);
    ASSERT_EQ(fetched.wait_for(10s), std::future_status::ready) << "the cancel did not end the transfer";
    const auto result = fetched.get();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), UpdateTransportError::failed);
    EXPECT_FALSE(transport.fetch(url, 1 << 20));
    ::close(connection);
    ::close(listener);
}

}  // namespace
}  // namespace orvanta

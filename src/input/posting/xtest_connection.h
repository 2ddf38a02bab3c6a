#pragma once
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "input/posting/synthetic_ledger.h"
#include "input/x11/x11_connection.h"

namespace orvanta {

enum class PostingError { noDisplay, noXTest };

// One sentence for the person.
std::string_view describe(PostingError error);

// The shared X connection as both posters use it to send keys. Every key goes into the ledgers
// before it is sent, so the listener (and the layer tap) know it for ours when it comes back. It also
// remembers which keys it holds down, so that it never sends a release the server would drop: a
// dropped release would sit at the head of the ledger and hide nothing but delay everything.
class XTestConnection final {
public:
    static std::expected<std::shared_ptr<XTestConnection>, PostingError> open(
        std::shared_ptr<X11Connection> connection, std::vector<std::shared_ptr<SyntheticLedger>> ledgers);
    ~XTestConnection();
    XTestConnection(const XTestConnection&) = delete;
    XTestConnection& operator=(const XTestConnection&) = delete;

    // Serialises the posters; hold it around every use of display().
    std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }
    Display* display() const { return connection_->display(); }

    // Callers hold lock().
    void press(uint8_t xKeycode);
    // Nothing is sent for a key this connection does not hold down.
    void release(uint8_t xKeycode);
    bool isDown(uint8_t xKeycode) const { return down_.contains(xKeycode); }
    // Keys down on the server's XTest keyboard, whoever pressed them there (this program or another
    // XTest client); none when the device cannot be read.
    std::set<uint8_t> downOnXTestDevice();
    // Sends a release or press of a key another XTest client holds, without taking it as ours to hold.
    void sendForOther(uint8_t xKeycode, bool press) { send(xKeycode, press); }
    void flush();
    void sync();
    // Whether no client holds the keyboard or has it frozen: keys sent now go to the focused window.
    bool isKeyboardFree();

    // Keeps every other client's requests waiting while it lives, so that what is looked at stays
    // true until the keys sent under it are in. Made and ended under lock().
    class ServerHold {
    public:
        explicit ServerHold(XTestConnection& connection);
        ~ServerHold();
        ServerHold(const ServerHold&) = delete;
        ServerHold& operator=(const ServerHold&) = delete;

    private:
        XTestConnection& connection_;
    };

private:
    XTestConnection(std::shared_ptr<X11Connection> connection,
                    std::vector<std::shared_ptr<SyntheticLedger>> ledgers);
    void send(uint8_t xKeycode, bool press);

    std::shared_ptr<X11Connection> connection_;
    std::vector<std::shared_ptr<SyntheticLedger>> ledgers_;
    std::mutex mutex_;
    std::set<uint8_t> down_;
    int xtestDevice_ = -1;  // the XI device id of the XTest keyboard, once found; 0 when there is none
};

}  // namespace orvanta

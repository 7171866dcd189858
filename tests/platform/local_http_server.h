// A test HTTP server on 127.0.0.1 with an ephemeral port, served from its own thread. Handlers
// that stall wait on stalled(); the destructor releases them before stopping the server.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace testing_support {

class LocalHttpServer {
public:
    LocalHttpServer() = default;
    ~LocalHttpServer() { stop(); }

    httplib::Server& server() { return server_; }
    // Binds and starts serving; returns the base address ("http://127.0.0.1:PORT").
    std::string start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return base();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // For a handler: sleeps up to `seconds`, or until the server is being stopped.
    void stall(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!released_ && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void stop() {
        released_ = true;
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

private:
    httplib::Server server_;
    std::thread thread_;
    std::atomic<bool> released_{false};
    int port_ = 0;
};

}  // namespace testing_support

// A small HTTP server on 127.0.0.1 for the tests that serve their own
// answers: every connection is read up to the end of its request and handed,
// on a thread of its own, to the answer the test gives. Header only.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_listener.h"

class LoopbackHttpServer {
public:
    // Writes the reply to `request` (the request line, the headers and as much
    // of the body as its Content-Length names) on `client`; the connection is
    // closed afterwards.
    using Answer = std::function<void(int client, const std::string& request)>;

    explicit LoopbackHttpServer(Answer answer) : answer(std::move(answer))
    {
        listener = LoopbackListener_Open(32, &port);
        acceptor = std::thread([this] { Accept(); });
    }
    // Stops taking connections and waits for those being answered.
    ~LoopbackHttpServer()
    {
        shutdown(listener, SHUT_RDWR);
        close(listener);
        acceptor.join();
        for (std::thread& t : workers) t.join();
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    static void Send(int client, const std::string& text) { (void)!write(client, text.data(), text.size()); }

    // A 200 answer carrying `body`, closing the connection.
    static std::string Ok(const std::string& body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
               body;
    }

private:
    void Accept()
    {
        for (;;) {
            const int client = accept(listener, nullptr, nullptr);
            if (client < 0) return;
            std::lock_guard<std::mutex> lock(mutex);
            workers.emplace_back([this, client] {
                answer(client, ReadRequest(client));
                close(client);
            });
        }
    }

    static std::string ReadRequest(int client)
    {
        std::string request;
        char chunk[4096];
        size_t headerEnd;
        while ((headerEnd = request.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = read(client, chunk, sizeof chunk);
            if (n <= 0) return request;
            request.append(chunk, size_t(n));
        }
        size_t length = 0;
        if (const size_t at = request.find("Content-Length: "); at != std::string::npos)
            length = std::stoul(request.substr(at + 16));
        while (request.size() < headerEnd + 4 + length) {
            const ssize_t n = read(client, chunk, sizeof chunk);
            if (n <= 0) break;
            request.append(chunk, size_t(n));
        }
        return request;
    }

    const Answer answer;
    int listener = -1;
    int port = 0;
    std::thread acceptor;
    std::mutex mutex;
    std::vector<std::thread> workers;
};

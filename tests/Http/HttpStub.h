// A small HTTP/1.1 server on 127.0.0.1 for tests: one connection at a time,
// "Connection: close" after every reply.
//   /echo         200, body "<method> <request body>", header X-Test: yes
//   /status/<n>   status n, body "status <n>"
//   /redirect     302 to /echo
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

class HttpStub {
public:
    HttpStub() {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listen, 8);
        socklen_t length = sizeof address;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }

    ~HttpStub() {
        m_stop = true;
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    // The head (request line and headers) and body of the last request.
    std::string LastHead() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastHead;
    }
    std::string LastBody() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastBody;
    }

private:
    void Serve() {
        while (!m_stop) {
            const int client = accept(m_listen, nullptr, nullptr);
            if (client < 0) return;
            Answer(client);
            close(client);
        }
    }

    static size_t ContentLength(const std::string& head) {
        std::string lower = head;
        for (char& c : lower) c = char(tolower(static_cast<unsigned char>(c)));
        const size_t at = lower.find("\r\ncontent-length: ");
        return at == std::string::npos ? 0 : size_t(std::stoul(head.substr(at + 18)));
    }

    void Answer(int client) {
        std::string request;
        char chunk[4096];
        size_t headEnd;
        while ((headEnd = request.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t got = recv(client, chunk, sizeof chunk, 0);
            if (got <= 0) return;
            request.append(chunk, size_t(got));
        }
        const std::string head = request.substr(0, headEnd);
        const size_t wanted = ContentLength(head);
        while (request.size() < headEnd + 4 + wanted) {
            const ssize_t got = recv(client, chunk, sizeof chunk, 0);
            if (got <= 0) break;
            request.append(chunk, size_t(got));
        }
        const std::string body = request.substr(headEnd + 4);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastHead = head;
            m_lastBody = body;
        }
        const std::string method = head.substr(0, head.find(' '));
        const size_t pathStart = head.find(' ') + 1;
        const std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
        std::string status = "200 OK", extra, reply;
        if (path == "/echo") {
            reply = method + " " + body;
            extra = "X-Test: yes\r\n";
        } else if (path.rfind("/status/", 0) == 0) {
            status = path.substr(8) + " Status";
            reply = "status " + path.substr(8);
        } else if (path == "/redirect") {
            status = "302 Found";
            extra = "Location: /echo\r\n";
        } else {
            status = "404 Not Found";
        }
        const std::string response = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(reply.size()) +
                                     "\r\nConnection: close\r\n" + extra + "\r\n" + reply;
        send(client, response.data(), response.size(), MSG_NOSIGNAL);
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::string m_lastHead, m_lastBody;
};

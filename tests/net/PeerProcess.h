// Starts the Python test server (tests/net/peer_server.py), talks to it over its stdin and stdout
// with one JSON object per line, and stops it again. Every wait has a time-out.
#pragma once
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <vector>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

// Calls step until done() holds, waiting up to 10 ms on the socket between calls; false when
// the time runs out first.
template <class Done, class Step>
bool PollUntil(int socket, short events, Done done, Step step, int seconds = 20) {
    timespec start{}, now{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (!done()) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec > seconds) return false;
        pollfd p{socket, events, 0};
        poll(&p, 1, 10);
        step();
    }
    return true;
}

class TPeerProcess {
public:
    static std::string ScriptPath(const std::string& script = "peer_server.py") {
        // Beside this header; ORLUM_TEST_DATA (<repo>/tests/data) is the fallback for a moved build.
        std::string here = __FILE__;
        size_t slash = here.rfind('/');
        if (slash != std::string::npos && access((here.substr(0, slash) + "/" + script).c_str(), R_OK) == 0)
            return here.substr(0, slash) + "/" + script;
        const char* data = std::getenv("ORLUM_TEST_DATA");
        std::string base = data ? data : "tests/data";
        while (!base.empty() && base.back() == '/') base.pop_back();
        slash = base.rfind('/');
        std::string tests = slash == std::string::npos ? std::string(".") : base.substr(0, slash);
        return tests + "/net/" + script;
    }

    TPeerProcess(uint32_t seed, uint32_t multiplier)
        : TPeerProcess("peer_server.py", {"--seed", std::to_string(seed), "--multiplier", std::to_string(multiplier)}) {}

    // Any of the Python peers beside this header, with its arguments.
    TPeerProcess(const std::string& scriptName, const std::vector<std::string>& arguments) {
        signal(SIGPIPE, SIG_IGN);  // a peer that died must fail the test, not end the program
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0) return;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return;
        }
        std::string script = ScriptPath(scriptName);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>("python3"));
        argv.push_back(script.data());
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        Pid = fork();
        if (Pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            // The system's interpreter starts fastest; any python3 on the path will do.
            execv("/usr/bin/python3", argv.data());
            execvp("python3", argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        ToPeer = in[1];
        FromPeer = out[0];
        Hello = ReadReply(30000);
        Port = Hello.value("port").toInt();
    }

    ~TPeerProcess() {
        if (ToPeer >= 0) {
            WriteLine("{\"cmd\":\"quit\"}");
            close(ToPeer);
        }
        if (Pid > 0) {
            // Give it two seconds to end on its own, then end it.
            for (int i = 0; i < 200; ++i) {
                if (waitpid(Pid, nullptr, WNOHANG) == Pid) {
                    Pid = -1;
                    break;
                }
                poll(nullptr, 0, 10);
            }
            if (Pid > 0) {
                kill(Pid, SIGKILL);
                waitpid(Pid, nullptr, 0);
            }
        }
        if (FromPeer >= 0) close(FromPeer);
    }

    bool Started() const { return Port > 0; }

    QJsonObject Command(const QJsonObject& cmd, int timeoutMs = 30000) {
        if (!WriteLine(QJsonDocument(cmd).toJson(QJsonDocument::Compact).toStdString())) return {};
        return ReadReply(timeoutMs);
    }

    static QString Hex(const std::string& bytes) { return QString::fromLatin1(QByteArray::fromStdString(bytes).toHex()); }
    static std::string Bytes(const QJsonValue& hex) {
        return QByteArray::fromHex(hex.toString().toLatin1()).toStdString();
    }

    int Port = 0;
    QJsonObject Hello;  // the first line the peer wrote

private:
    bool WriteLine(const std::string& text) {
        std::string line = text + "\n";
        size_t done = 0;
        while (done < line.size()) {
            ssize_t n = write(ToPeer, line.data() + done, line.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    QJsonObject ReadReply(int timeoutMs) {
        timespec start{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        for (;;) {
            size_t lf = Buffer.find('\n');
            if (lf != std::string::npos) {
                std::string line = Buffer.substr(0, lf);
                Buffer.erase(0, lf + 1);
                return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
            }
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
            if (elapsed >= timeoutMs) return {};
            pollfd p{FromPeer, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(timeoutMs - elapsed)) <= 0) return {};
            char chunk[65536];
            ssize_t n = read(FromPeer, chunk, sizeof chunk);
            if (n <= 0) return {};
            Buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    pid_t Pid = -1;
    int ToPeer = -1, FromPeer = -1;
    std::string Buffer;
};

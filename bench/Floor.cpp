/*
 * Times the plain costs a benchmark run is compared with: writing and syncing files, reading
 * files, and moving bytes over a loopback TCP connection, either streamed one way or as
 * alternating request and answer exchanges. Descriptor ties each file or socket descriptor to a
 * scope and throws when handed a negative one, so a failed open, socket or accept ends the measure
 * with an exception. Connection builds a connected pair of sockets on a port the kernel picks. The
 * network measures run one side on a second thread and join it before they return, and every
 * measure returns seconds read from a QElapsedTimer.
 */
#include "bench/Floor.h"

#include <QElapsedTimer>
#include <QFile>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tavlo::bench {
namespace {

// Files are written and read 1 MiB (1,048,576 bytes) at a time.
constexpr qint64 kPiece = 1 << 20;

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd)
    {
        if (fd_ < 0)
            throw std::runtime_error("cannot open a descriptor");
    }
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Loops because write may take fewer bytes than asked; a return of zero or an error throws rather
// than looping forever.
void writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n <= 0)
            throw std::runtime_error("cannot write");
        data += n;
        size -= n;
    }
}

// Blocks until exactly `size` bytes have come; end of stream (0) or an error throws, so a peer
// that stops early ends the measure.
void readExactly(int fd, char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd, data, static_cast<size_t>(size));
        if (n <= 0)
            throw std::runtime_error("cannot read");
        data += n;
        size -= n;
    }
}

// A socket listening on a free loopback port, which `address` names.
int listening(sockaddr_in& address)
{
    // sin_port stays zero because Connection value-initialises the address, so bind takes a free
    // port; getsockname then writes that port back into `address` for the client to connect to.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 1) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        // Only a descriptor that was actually opened is closed before the throw.
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot listen on loopback");
    }
    return fd;
}

// The connect can complete before accept is called because the listen backlog of 1 queues it;
// accept then yields the server's end, and a -1 from it makes the Descriptor built from it throw.
int accepted(const Descriptor& client, const Descriptor& server, const sockaddr_in& address)
{
    if (::connect(client.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect on loopback");
    return ::accept(server.get(), nullptr, nullptr);
}

// Both ends of one loopback TCP connection.
struct Connection {
    // Members are initialised in declaration order, and this setup depends on it: listening()
    // fills the address before accepted() connects the client to it, and the peer is accepted
    // last.
    sockaddr_in address{};
    Descriptor server{listening(address)};
    Descriptor client{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    Descriptor peer{accepted(client, server, address)};
};

// Turns off the coalescing of small writes, so each short request or answer leaves at once instead
// of waiting for more bytes.
void noDelay(const Descriptor& socket)
{
    const int on = 1;
    ::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

double Floor::writeFiles(const QString& folder, qint64 bytes, int files)
{
    // Every byte is the character '7'; only the amount of data matters here.
    const std::vector<char> piece(kPiece, '7');
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < files; ++i) {
        const QString path = folder + QStringLiteral("/floor-%1.txt").arg(i);
        {
            // The inner scope closes the descriptor after fsync and before the file is removed;
            // open, writes, sync, close and removal all fall inside the timed span.
            const Descriptor fd(::open(QFile::encodeName(path).constData(),
                                       O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
            // Each file gets bytes / files in integer division, in pieces of at most kPiece: for
            // example 2.5 MiB in one file is written as 1, 1 and 0.5 MiB.
            for (qint64 left = bytes / files; left > 0; left -= kPiece)
                writeAll(fd.get(), piece.data(), std::min(left, kPiece));
            if (::fsync(fd.get()) != 0)
                throw std::runtime_error("cannot sync");
        }
        QFile::remove(path);
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

double Floor::loopback(qint64 bytes)
{
    const Connection connection;
    const Descriptor& client = connection.client;
    const Descriptor& peer = connection.peer;

    std::vector<char> buffer(64 * 1024);
    QElapsedTimer timer;
    timer.start();
    // Sends from the accepted end while this thread reads at the client end; the lambda captures
    // by reference, which holds because join comes before the locals go.
    std::thread sender([&] {
        const std::vector<char> piece(64 * 1024, '7');
        for (qint64 left = bytes; left > 0; left -= static_cast<qint64>(piece.size()))
            writeAll(peer.get(), piece.data(), std::min<qint64>(left, static_cast<qint64>(piece.size())));
    });
    // Counts bytes until `bytes` have come; an early end or an error stops the loop, and the time
    // up to then is returned.
    for (qint64 received = 0; received < bytes;) {
        const ssize_t n = ::read(client.get(), buffer.data(), buffer.size());
        if (n <= 0)
            break;
        received += n;
    }
    // The clock stops at the last byte received, before the join, so thread shutdown is not timed.
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    sender.join();
    return seconds;
}

double Floor::roundTrips(const std::vector<Exchange>& exchanges)
{
    const Connection connection;
    noDelay(connection.client);
    noDelay(connection.peer);
    // Starts at 1 so the buffers are never empty, even when every exchange has zero sizes.
    qint64 largest = 1;
    for (const Exchange& e : exchanges)
        largest = std::max({largest, e.request, e.answer});

    QElapsedTimer timer;
    timer.start();
    // Plays the terminal: for each exchange in order it waits for the whole request before writing
    // the answer, while this thread does the mirror image, so every round trip pays the full
    // latency both ways.
    std::thread terminal([&] {
        std::vector<char> buffer(static_cast<std::size_t>(largest), '7');
        for (const Exchange& e : exchanges)
            for (qint64 i = 0; i < e.count; ++i) {
                readExactly(connection.peer.get(), buffer.data(), e.request);
                writeAll(connection.peer.get(), buffer.data(), e.answer);
            }
    });
    std::vector<char> buffer(static_cast<std::size_t>(largest), '7');
    for (const Exchange& e : exchanges)
        for (qint64 i = 0; i < e.count; ++i) {
            writeAll(connection.client.get(), buffer.data(), e.request);
            readExactly(connection.client.get(), buffer.data(), e.answer);
        }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    terminal.join();
    return seconds;
}

// For example {request 20, answer 30, count 100} gives (20 + 30) × 100 = 5000 bytes, which
// loopback() sends one way.
double Floor::streamed(const std::vector<Exchange>& exchanges)
{
    qint64 bytes = 0;
    for (const Exchange& e : exchanges)
        bytes += (e.request + e.answer) * e.count;
    return loopback(bytes);
}

double Floor::readFiles(const QStringList& paths)
{
    std::vector<char> piece(kPiece);
    QElapsedTimer timer;
    timer.start();
    for (const QString& path : paths) {
        const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        // Reads to end of file into a buffer that is discarded; a read error ends the loop just as
        // end of file does.
        while (::read(fd.get(), piece.data(), piece.size()) > 0) {
        }
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

double Floor::readFile(const QString& path)
{
    std::vector<char> piece(kPiece);
    QElapsedTimer timer;
    timer.start();
    // The open falls inside the timed span along with the reads.
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    while (::read(fd.get(), piece.data(), piece.size()) > 0) {
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

}  // namespace tavlo::bench

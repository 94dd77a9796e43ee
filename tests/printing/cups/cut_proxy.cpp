// A proxy on loopback in front of a print server's local socket that cuts
// a connection (both ways, at once) as soon as the client has sent more
// than LIMIT bytes on it: a connection lost in the middle of an upload.
// With "stall-once", the first connection to pass LIMIT is not cut but
// left hanging (nothing more is passed on either way: a server that
// stopped taking the upload), and every later one is passed on whole.
//
//   cut_proxy SOCKET LIMIT [stall-once]
//
// It listens on 127.0.0.1 on a port of the system's choosing, writes the
// port number on its standard output and serves until it is ended, or
// for two minutes at most.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

struct Pair {
  int client;
  int server;
  long sent;  // bytes from the client so far
};

int ConnectTo(const char* path) {
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
  if (s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    return s;
  }
  if (s >= 0) {
    ::close(s);
  }
  return -1;
}

// Moves what waits on `from` to `to`; false when the connection is done.
bool Forward(int from, int to, long* counted, long limit) {
  char buffer[4096];
  const ssize_t n = ::read(from, buffer, sizeof buffer);
  if (n <= 0) {
    return false;
  }
  if (counted != nullptr) {
    *counted += n;
    if (*counted > limit) {
      return false;  // the cut
    }
  }
  return ::send(to, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) == n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "stall-once") == 0)) {
    std::fprintf(stderr, "usage: %s SOCKET LIMIT [stall-once]\n", argv[0]);
    return 2;
  }
  const char* path = argv[1];
  long limit = std::atol(argv[2]);
  bool stall = argc == 4;
  std::signal(SIGPIPE, SIG_IGN);
  ::alarm(120);  // never outlives its test

  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener, 16) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("cut_proxy");
    return 1;
  }
  std::printf("%d\n", ntohs(address.sin_port));
  std::fflush(stdout);

  std::vector<Pair> pairs;
  std::vector<Pair> stalled;  // kept open, never served again
  for (;;) {
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    for (const Pair& p : pairs) {
      fds.push_back({p.client, POLLIN, 0});
      fds.push_back({p.server, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      continue;
    }
    std::vector<Pair> open;
    for (size_t i = 0; i < pairs.size(); ++i) {
      Pair p = pairs[i];
      bool alive = true;
      if (fds[1 + 2 * i].revents != 0) {
        alive = Forward(p.client, p.server, &p.sent, limit);
      }
      if (alive && fds[2 + 2 * i].revents != 0) {
        alive = Forward(p.server, p.client, nullptr, 0);
      }
      if (alive) {
        open.push_back(p);
      } else if (stall && p.sent > limit) {
        stalled.push_back(p);
        stall = false;
        limit = std::numeric_limits<long>::max();  // from now on, all is passed on
      } else {
        ::close(p.client);
        ::close(p.server);
      }
    }
    pairs = open;
    if ((fds[0].revents & POLLIN) != 0) {
      const int client = ::accept(listener, nullptr, nullptr);
      const int server = client >= 0 ? ConnectTo(path) : -1;
      if (server >= 0) {
        pairs.push_back({client, server, 0});
      } else if (client >= 0) {
        ::close(client);
      }
    }
  }
}

// Tests for the broadcast bus against a private dbus-daemon, plain sd-bus clients and dbus-send.
#include "platform/win/broadcast_bus.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/win/helper_process.h"
#include "platform/win/private_session_bus.h"
#include "platform/win/scoped_env.h"
#include "platform/win/temp_dir.h"

namespace win {

// Runs BroadcastBus over real D-Bus connections and checks what reaches the other side, in what
// order, and what is refused or dropped. The fixture gives its tests a private daemon. Inbox
// records the signals a receiver is handed and lets the test thread block until enough have come,
// while RawPeer speaks plain sd-bus to check or break the wire format. Where something must not
// arrive, a later valid signal serves as the marker: once it is in, the recorded list must hold
// nothing else. The DISABLED_ tests are bodies for child processes, started by name through
// RunTestInCopy.
void PrintTo(const BroadcastSignal& s, std::ostream* os) {
    *os << "{\"" << s.name << "\", " << s.wParam << ", " << s.lParam << "}";
}

namespace {

using testing_support::PrivateSessionBus;
using testing_support::RunProgram;
using testing_support::RunTestInCopy;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// An upper bound, not a delay: Inbox::WaitFor and RawPeer::Next return as soon as they have what
// they want, so only a failing test spends the full ten seconds.
constexpr auto kDeadline = std::chrono::seconds(10);

// Collects what a bus's receiver is handed, and lets the test wait for it.
class Inbox {
  public:
    // The returned function holds a bare pointer to this Inbox, so the Inbox must outlive the bus.
    // The tests declare it before the bus, which makes the bus go first when the scope ends.
    BroadcastBus::Receiver Receiver() {
        return [this](const BroadcastSignal& s) {
            std::lock_guard guard(m_lock);
            m_signals.push_back(s);
            m_changed.notify_all();
        };
    }
    // True once at least count signals are in, including those that came before the call; false at
    // the deadline. Extra signals do not make it fail, so callers compare Signals() afterwards.
    bool WaitFor(std::size_t count) {
        std::unique_lock guard(m_lock);
        return m_changed.wait_for(guard, kDeadline, [&] { return m_signals.size() >= count; });
    }
    // Returns a copy made under the lock, so a test can compare it while the receiver may still be
    // appending.
    std::vector<BroadcastSignal> Signals() {
        std::lock_guard guard(m_lock);
        return m_signals;
    }

  private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<BroadcastSignal> m_signals;
};

// A plain sd-bus client that knows only the documented wire format, to check ours against it and
// to send what our own Send never would.
class RawPeer {
  public:
    RawPeer() {
        const char* unique = nullptr;
        if (sd_bus_open_user(&m_bus) < 0) {
            m_bus = nullptr;
        } else if (sd_bus_get_unique_name(m_bus, &unique) < 0) {  // waits until the bus runs
            // sd_bus_flush_close_unref returns null, so a failed setup ends with IsOpen() false
            // and nothing left for the destructor to release.
            m_bus = sd_bus_flush_close_unref(m_bus);
        }
    }
    ~RawPeer() { sd_bus_flush_close_unref(m_bus); }
    bool IsOpen() const { return m_bus != nullptr; }

    // Each step runs only if the one before succeeded, so the result is the first negative error
    // code, or non-negative once the signal has been written out.
    int Emit(const char* path, const char* member,
             const std::function<int(sd_bus_message*)>& append) {
        sd_bus_message* m = nullptr;
        int r = sd_bus_message_new_signal(m_bus, &m, path, "org.velmo.Broadcast", member);
        if (r >= 0) {
            r = append(m);
        }
        if (r >= 0) {
            r = sd_bus_send(m_bus, m, nullptr);
        }
        if (r >= 0) {
            // sd_bus_send may merely queue the message, and this client runs no event loop while
            // emitting, so the flush is what pushes it out before the test goes on.
            r = sd_bus_flush(m_bus);
        }
        sd_bus_message_unref(m);
        return r;
    }

    // Waits for the daemon's reply, so the match rule is in place on return; a signal sent before
    // that would be missed. The rule names only the interface, which is why Next() still checks
    // the member.
    bool Subscribe() {
        return sd_bus_call_method(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "AddMatch", nullptr, nullptr, "s",
                                  "type='signal',interface='org.velmo.Broadcast'") >= 0;
    }

    // The next broadcast signal, as (signature, name, wParam, lParam); nullopt on deadline.
    struct Received {
        std::string signature;
        std::string name;
        std::uint64_t wParam = 0;
        std::int64_t lParam = 0;
    };
    // sd_bus_process handles at most one message a call. A positive result means there may be
    // more, so the loop goes straight round; only zero leads to a wait. Other traffic, such as the
    // bus's own NameAcquired signal, is released and passed over.
    std::optional<Received> Next() {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (std::chrono::steady_clock::now() < deadline) {
            sd_bus_message* m = nullptr;
            const int r = sd_bus_process(m_bus, &m);
            if (r < 0) {
                return std::nullopt;
            }
            if (m != nullptr && sd_bus_message_is_signal(m, "org.velmo.Broadcast", "Message") > 0) {
                Received out;
                out.signature = sd_bus_message_get_signature(m, 1);
                const char* name = nullptr;
                // A message of another type makes this read fail and leaves the name empty, but
                // the signature taken above still tells the test what came.
                if (sd_bus_message_read(m, "stx", &name, &out.wParam, &out.lParam) >= 0) {
                    // The name points into the message's memory, so it has to be copied before the
                    // unref.
                    out.name = name;
                }
                sd_bus_message_unref(m);
                return out;
            }
            sd_bus_message_unref(m);
            if (r == 0) {
                const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                    deadline - std::chrono::steady_clock::now());
                // The deadline can pass between the loop check and this line. Without the clamp, a
                // negative remainder cast to unsigned would become an enormous timeout.
                sd_bus_wait(m_bus, left.count() > 0 ? static_cast<std::uint64_t>(left.count()) : 0);
            }
        }
        return std::nullopt;
    }

  private:
    sd_bus* m_bus = nullptr;
};

// Each test gets a session bus of its own.
class BroadcastBusTest : public ::testing::Test {
  protected:
    // A machine without dbus-daemon skips the test, but a daemon that is installed and does not
    // start is a failure.
    void SetUp() override {
        if (m_bus.state() == PrivateSessionBus::State::kNotInstalled) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        ASSERT_EQ(m_bus.state(), PrivateSessionBus::State::kRunning) << "dbus-daemon did not start";
    }
    void StopDaemon() { m_bus.Stop(); }

    // As a fixture member it outlives the buses local to a test body, so they hang up while the
    // daemon is still there, unless the test called StopDaemon().
    PrivateSessionBus m_bus;
};

TEST_F(BroadcastBusTest, ReachesOtherConnectionsInOrderButNeverItsSender) {
    Inbox inA;
    Inbox inB;
    auto a = BroadcastBus::Connect(inA.Receiver());
    auto b = BroadcastBus::Connect(inB.Receiver());
    ASSERT_TRUE(a && a->IsConnected()) << (a ? a->ErrorText() : "");
    ASSERT_TRUE(b && b->IsConnected());
    EXPECT_NE(a->UniqueName(), b->UniqueName());

    // The third entry takes both numbers to the ends of their ranges, one unsigned and one signed.
    // The last name is exactly as long as allowed; RefusesNamesThatCannotTravel tries one byte
    // more.
    const std::vector<BroadcastSignal> sent = {
        {"VELMO_DrennockTessaloom_001", 0, 1},
        {"{4695579F-999A-41d4-9FAF-EFFCE93EBF16}", 1, 0},
        {"extremes", UINTPTR_MAX, INTPTR_MIN},
        {std::string(kBroadcastMaxNameBytes, 'n'), 7, -1},
    };
    for (const BroadcastSignal& s : sent) {
        ASSERT_TRUE(a->Send(s));
    }
    ASSERT_TRUE(inB.WaitFor(sent.size()));
    // Comparing whole vectors checks the order and the absence of duplicates as well as the
    // values.
    EXPECT_EQ(inB.Signals(), sent);

    // Had A been handed its own signals, they would be queued ahead of this one.
    ASSERT_TRUE(b->Send({"reply", 2, 3}));
    ASSERT_TRUE(inA.WaitFor(1));
    EXPECT_EQ(inA.Signals(), (std::vector<BroadcastSignal>{{"reply", 2, 3}}));
}

TEST_F(BroadcastBusTest, ReceiverMaySendFromItsOwnThread) {
    // The receiver may run on another thread before Connect has returned, when there is no pointer
    // to use yet. It stays null until the store below, and being atomic it can be read from the
    // receiver meanwhile.
    std::atomic<BroadcastBus*> echo{nullptr};
    auto echoBus = BroadcastBus::Connect([&](const BroadcastSignal& s) {
        if (BroadcastBus* self = echo.load()) {
            (void)self->Send({s.name + "_echo", s.wParam + 1, s.lParam});
        }
    });
    ASSERT_TRUE(echoBus && echoBus->IsConnected());
    // Must come before the ping is sent, or the receiver could find null and never answer.
    echo = echoBus.get();

    Inbox in;
    auto bus = BroadcastBus::Connect(in.Receiver());
    ASSERT_TRUE(bus && bus->IsConnected());
    ASSERT_TRUE(bus->Send({"ping", 1, 5}));
    ASSERT_TRUE(in.WaitFor(1));
    // The ping's wParam 1 comes back as 2 and its lParam 5 unchanged. A single entry also shows
    // that the sender did not hear its own ping.
    EXPECT_EQ(in.Signals(), (std::vector<BroadcastSignal>{{"ping_echo", 2, 5}}));
}

TEST_F(BroadcastBusTest, PlainClientsReadTheDocumentedSignal) {
    RawPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    // Has to precede the Send below, as the daemon does not keep signals for later subscribers.
    ASSERT_TRUE(peer.Subscribe());
    auto bus = BroadcastBus::Connect(nullptr);
    ASSERT_TRUE(bus && bus->IsConnected());
    ASSERT_TRUE(bus->Send({"VELMO_DrennockTessaloom_001", UINTPTR_MAX, -2}));

    const auto got = peer.Next();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->signature, "stx");
    EXPECT_EQ(got->name, "VELMO_DrennockTessaloom_001");
    // UINTPTR_MAX equals UINT64_MAX where pointers have 64 bits, so this expectation relies on
    // such a build.
    EXPECT_EQ(got->wParam, UINT64_MAX);
    EXPECT_EQ(got->lParam, -2);
}

TEST_F(BroadcastBusTest, DbusSendReachesTheReceiver) {
    Inbox in;
    auto bus = BroadcastBus::Connect(in.Receiver());
    ASSERT_TRUE(bus && bus->IsConnected());
    const int status = RunProgram({"dbus-send", "--session", "--type=signal",
                                   "/org/velmo/Broadcast", "org.velmo.Broadcast.Message",
                                   "string:VELMO_DrennockTessaloom_001", "uint64:0", "int64:1"});
    // A missing dbus-send program is reported as -ENOENT and skips the test; any other nonzero
    // status fails it.
    if (status == -ENOENT) {
        GTEST_SKIP() << "dbus-send is not installed";
    }
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(in.WaitFor(1));
    EXPECT_EQ(in.Signals(), (std::vector<BroadcastSignal>{{"VELMO_DrennockTessaloom_001", 0, 1}}));
}

TEST_F(BroadcastBusTest, IgnoresMalformedSignals) {
    Inbox in;
    auto bus = BroadcastBus::Connect(in.Receiver());
    ASSERT_TRUE(bus && bus->IsConnected());
    RawPeer peer;
    ASSERT_TRUE(peer.IsOpen());

    // One lambda in the table captures this by reference, so it must stay alive until the loop has
    // run.
    const std::string overlong(kBroadcastMaxNameBytes + 1, 'n');
    struct Bad {
        const char* label;
        const char* path;
        const char* member;
        std::function<int(sd_bus_message*)> append;
    };
    // Each entry departs from the accepted form in one respect: argument types, name length, path
    // or member. All of them are legal D-Bus messages, so it is the receiving side that has to
    // drop them.
    const Bad bad[] = {
        {"name only", "/org/velmo/Broadcast", "Message",
         [](sd_bus_message* m) { return sd_bus_message_append(m, "s", "x"); }},
        {"signed wParam", "/org/velmo/Broadcast", "Message",
         [](sd_bus_message* m) {
             // sd_bus_message_append is variadic and reads 64 bits for x and t, so the width has
             // to be spelled out; a bare 1 would be passed as an int.
             return sd_bus_message_append(m, "sxx", "x", std::int64_t{1}, std::int64_t{1});
         }},
        {"extra argument", "/org/velmo/Broadcast", "Message",
         [](sd_bus_message* m) {
             return sd_bus_message_append(m, "stxs", "x", std::uint64_t{1}, std::int64_t{1}, "y");
         }},
        {"empty name", "/org/velmo/Broadcast", "Message",
         [](sd_bus_message* m) {
             return sd_bus_message_append(m, "stx", "", std::uint64_t{1}, std::int64_t{1});
         }},
        {"overlong name", "/org/velmo/Broadcast", "Message",
         [&](sd_bus_message* m) {
             return sd_bus_message_append(m, "stx", overlong.c_str(), std::uint64_t{1},
                                          std::int64_t{1});
         }},
        {"other path", "/org/velmo/Other", "Message",
         [](sd_bus_message* m) {
             return sd_bus_message_append(m, "stx", "x", std::uint64_t{1}, std::int64_t{1});
         }},
        {"other member", "/org/velmo/Broadcast", "Other",
         [](sd_bus_message* m) {
             return sd_bus_message_append(m, "stx", "x", std::uint64_t{1}, std::int64_t{1});
         }},
    };
    for (const Bad& b : bad) {
        // Checked so that a signal which was never sent cannot pass for one that was dropped.
        ASSERT_GE(peer.Emit(b.path, b.member, b.append), 0) << b.label;
    }
    // One sender's signals arrive in order: once the good one is in, the bad ones were dropped.
    ASSERT_GE(peer.Emit("/org/velmo/Broadcast", "Message",
                        [](sd_bus_message* m) {
                            return sd_bus_message_append(m, "stx", "good", std::uint64_t{4},
                                                         std::int64_t{-4});
                        }),
              0);
    ASSERT_TRUE(in.WaitFor(1));
    EXPECT_EQ(in.Signals(), (std::vector<BroadcastSignal>{{"good", 4, -4}}));
}

TEST_F(BroadcastBusTest, RefusesNamesThatCannotTravel) {
    Inbox in;
    auto bus = BroadcastBus::Connect(in.Receiver());
    auto sender = BroadcastBus::Connect(nullptr);
    ASSERT_TRUE(bus && bus->IsConnected());
    ASSERT_TRUE(sender && sender->IsConnected());
    // D-Bus strings must be valid UTF-8 without a NUL inside. The explicit length 3 keeps the
    // embedded NUL, which would otherwise end the string after the a.
    const std::string refused[] = {"", std::string(kBroadcastMaxNameBytes + 1, 'n'),
                                   std::string("a\0b", 3), "bad\xFFutf8"};
    for (const std::string& name : refused) {
        EXPECT_FALSE(sender->Send({name, 1, 1})) << name;
        EXPECT_FALSE(sender->ErrorText().empty());
    }
    // The connection survives refused sends.
    ASSERT_TRUE(sender->Send({"after", 0, 0}));
    ASSERT_TRUE(in.WaitFor(1));
    EXPECT_EQ(in.Signals(), (std::vector<BroadcastSignal>{{"after", 0, 0}}));
}

// Runs only in the copy that the next test starts: a second instance that broadcasts and exits.
TEST(BroadcastBusChild, DISABLED_SendOnceAndExit) {
    // A plain TEST without the fixture, so the copy starts no daemon of its own and its signal can
    // reach the parent's bus. The bus object is destroyed right after the Send, which is the case
    // under test.
    auto bus = BroadcastBus::Connect(nullptr);
    ASSERT_TRUE(bus && bus->IsConnected());
    ASSERT_TRUE(bus->Send({"VELMO_DrennockTessaloom_001", 0, 1}));
}

TEST_F(BroadcastBusTest, CopyThatSendsAndExitsAtOnceIsHeard) {
    Inbox in;
    // Connected before the copy starts, since a signal sent with nobody listening is lost.
    auto bus = BroadcastBus::Connect(in.Receiver());
    ASSERT_TRUE(bus && bus->IsConnected());
    // A fresh program, not a bare fork: a forked child of a threaded process may hang in malloc.
    ASSERT_EQ(RunTestInCopy("BroadcastBusChild.DISABLED_SendOnceAndExit"), 0);
    ASSERT_TRUE(in.WaitFor(1));
    EXPECT_EQ(in.Signals(), (std::vector<BroadcastSignal>{{"VELMO_DrennockTessaloom_001", 0, 1}}));
}

// Runs only in the copy that the next test starts: a program subscribed to the broadcasts, as
// every copy of ours is, that sends a burst and exits at once.
constexpr int kBurst = 200;
TEST(BroadcastBusChild, DISABLED_SendABurstAndExit) {
    // The empty receiver matters: passing one is what subscribes this copy, unlike the nullptr in
    // DISABLED_SendOnceAndExit. The loop index travels as wParam so that the parent can spot a gap
    // or a swap.
    auto bus = BroadcastBus::Connect([](const BroadcastSignal&) {});
    ASSERT_TRUE(bus && bus->IsConnected());
    for (int i = 0; i < kBurst; ++i)
        ASSERT_TRUE(bus->Send({"burst", static_cast<WPARAM>(i), 0}));
}

// The daemon echoes a subscribed sender's own signals back to it. Hanging up with those unread
// makes the daemon's write fail, and it then drops whatever of ours it had not read yet.
TEST_F(BroadcastBusTest, SubscribedCopyThatSendsABurstAndExitsIsHeardWhole) {
    Inbox in;
    auto bus = BroadcastBus::Connect(in.Receiver());
    ASSERT_TRUE(bus && bus->IsConnected());
    ASSERT_EQ(RunTestInCopy("BroadcastBusChild.DISABLED_SendABurstAndExit"), 0);
    // Has to be an ASSERT: the loop below indexes kBurst entries and would run past the end of a
    // shorter list.
    ASSERT_TRUE(in.WaitFor(kBurst)) << in.Signals().size() << " of " << kBurst;
    const std::vector<BroadcastSignal> heard = in.Signals();
    for (int i = 0; i < kBurst; ++i)
        EXPECT_EQ(heard[static_cast<std::size_t>(i)].wParam, static_cast<WPARAM>(i));
}

TEST_F(BroadcastBusTest, BusThatGoesAwayLeavesAnInertObject) {
    Inbox in;
    auto bus = BroadcastBus::Connect(in.Receiver());
    ASSERT_TRUE(bus && bus->IsConnected());
    StopDaemon();
    for (int i = 0; i < 3; ++i) {
        // True here does not mean delivered: with the daemon gone, a valid signal is lost and Send
        // still reports success.
        EXPECT_TRUE(bus->Send({"lost", 0, 0}));
    }
    auto late = BroadcastBus::Connect(in.Receiver());
    // A failed connection still yields an object, so callers test IsConnected() rather than the
    // pointer.
    ASSERT_NE(late, nullptr);
    EXPECT_FALSE(late->IsConnected());
    EXPECT_TRUE(late->Send({"lost", 0, 0}));
    bus.reset();  // must join promptly with the peer gone
    EXPECT_TRUE(in.Signals().empty());
}

TEST(BroadcastBusWithoutSessionBus, IsInertAndSendSucceeds) {
    TempDir dir;
    // Two ways to fail: a well-formed address with no socket behind it, and a transport that does
    // not exist.
    const std::string addresses[] = {"unix:path=" + dir.path() + "/missing", "no-such-transport:"};
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", address.c_str());
        bool called = false;
        auto bus = BroadcastBus::Connect([&](const BroadcastSignal&) { called = true; });
        ASSERT_NE(bus, nullptr);
        EXPECT_FALSE(bus->IsConnected());
        EXPECT_TRUE(bus->UniqueName().empty());
        EXPECT_FALSE(bus->ErrorText().empty());
        EXPECT_TRUE(bus->Send({"VELMO_DrennockTessaloom_001", 0, 1}));
        // The name is checked even without a connection: the valid one above is accepted, the
        // empty one refused.
        EXPECT_FALSE(bus->Send({"", 0, 1}));
        // Destroying the bus first means no receiver can still be running when the plain bool is
        // read.
        bus.reset();
        EXPECT_FALSE(called);
    }
}

}  // namespace
}  // namespace win

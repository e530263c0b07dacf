#pragma once
// A callers log in the layout the BBS uses, seeded and reproducible: each call
// is a "*" line, its details line (five blanks, date, time, baud text, node
// digit, caller name) and a few event lines whose words start in column 5.
// Dates rise a day at a time over the months and years.

#include <cstdint>
#include <string>
#include <string_view>

namespace orb::bench {

struct Random {
  std::uint64_t state;
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<std::uint32_t>(state >> 11);
  }
  std::uint32_t below(std::uint32_t n) { return next() % n; }
};

constexpr std::string_view kBauds[] = {"0",     "300",   "1200",  "2400",  "4800",   "9600",
                                       "14400", "19200", "38400", "56700", "115200", "28800"};
// Weights of the baud texts above: mostly the fast modems of the late nineties.
constexpr int kBaudWeights[] = {3, 1, 2, 6, 4, 10, 20, 8, 14, 25, 2, 5};

// The words in column 5 and on; the comments name the counter each triggers.
constexpr std::string_view kEvents[] = {
    "Caller locked out",             // lockedOutCalls
    "Changed terminal settings",     // none ("C", no "ler")
    "New user added to the file",    // newUsers
    "New user application aborted",  // none
    "Requested SysOp chat",          // sysopPaged
    "Read bulletin #3",              // bulletinsRead
    "Read Door bulletin 2",          // doorBulletins
    "Entered message #1234",         // messagesEntered
    "Exceeded time limit",           // exceededTime
    "Executed door LORD",            // doorsExecuted
    "Erased message #12",            // none ("E", column 7 "a")
    "Keyboard inactivity time-out",  // keyboardTimeouts
    "Lost carrier",                  // droppedCarrier
    "Downloaded ORBSTATS.ZIP",       // filesDownloaded
    "Uploaded NEWFILE.ZIP",          // filesUploaded
    "Invalid password attempt",      // wrongPasswords
    "Joined conference 2",           // none
    "Message area changed to 4",     // none
    "Hung up normally",              // none
};
constexpr int kEventWeights[] = {1, 2, 1, 1, 2, 6, 2, 5, 2, 4, 1, 2, 3, 8, 3, 2, 4, 4, 10};

constexpr std::string_view kNames[] = {"John Smith", "Mary Jones",   "Bob Wilson", "Ann Taylor",
                                       "Joe Sysop",  "Kim Brown",    "Lee Walker", "Pat Miller",
                                       "Sam Carter", "Dana Roberts", "Chris Lane", "Terry Hall"};

template <std::size_t N>
int pickWeighted(Random& random, const int (&weights)[N]) {
  int total = 0;
  for (int w : weights) total += w;
  int roll = static_cast<int>(random.below(static_cast<std::uint32_t>(total)));
  for (std::size_t i = 0; i < N; ++i) {
    if (roll < weights[i]) return static_cast<int>(i);
    roll -= weights[i];
  }
  return 0;
}

// What the log holds: calls with their events, as a board logs them, or only
// the event lines, or only the call records, to time each kind of line alone.
enum class LogMix { kRealistic, kEventsOnly, kCallsOnly };

// Hands the log to `put` a call at a time until at least `size` bytes are out.
template <class Put>
void generateCallersLog(std::uint64_t size, std::uint64_t seed, Put put,
                        LogMix mix = LogMix::kRealistic) {
  Random random{seed * 2654435761u + 88172645463325252u};
  std::uint64_t written = 0;
  unsigned month = 1, day = 1, year = 96;
  unsigned callNumber = 1;
  std::string record;
  auto twoDigits = [&record](unsigned v) {
    record += static_cast<char>('0' + v / 10 % 10);
    record += static_cast<char>('0' + v % 10);
  };
  while (written < size) {
    record.clear();
    // One call: "*" line, details line, events.
    const std::string_view name = kNames[random.below(std::size(kNames))];
    const std::size_t callStart = record.size();
    record += "* Call #";
    record += std::to_string(callNumber++);
    record += ": ";
    record += name;
    record += "\r\n     ";
    twoDigits(month);
    record += '/';
    twoDigits(day);
    record += '/';
    twoDigits(year);
    record += ' ';
    twoDigits(random.below(24));
    record += ':';
    twoDigits(random.below(60));
    record += "  ";
    record += kBauds[pickWeighted(random, kBaudWeights)];
    record += "    ";
    record += static_cast<char>('1' + random.below(5));
    record += "  ";
    record += name;
    record += "\r\n";
    if (mix == LogMix::kEventsOnly) record.erase(callStart);
    const unsigned events = mix == LogMix::kCallsOnly ? 0 : random.below(6);
    for (unsigned e = 0; e < events; ++e) {
      record += "    ";
      record += kEvents[pickWeighted(random, kEventWeights)];
      record += "\r\n";
    }
    put(record);
    written += record.size();
    if (random.below(40) == 0 && ++day > 28) {
      day = 1;
      if (++month > 12) {
        month = 1;
        year = (year + 1) % 100;
      }
    }
  }
}

}  // namespace orb::bench

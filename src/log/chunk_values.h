#pragma once
// The values that carry from one record to the next, for a piece of the log
// scanned without the records before it: what a piece sets, what it counts
// while a value is still the one before it, and how the pieces join in file
// order. The rules themselves are those of scan_rules.h, used unchanged.

#include <algorithm>
#include <array>

#include "log/call_stats.h"
#include "log/first_date.h"
#include "log/scan_records.h"

namespace orb::scan {

// A baud code or node that the piece has not set yet: whatever the pieces
// before it leave, known once they are joined. (kNoRecordYet, in the pieces
// before, is that no record of the log set it.)
inline constexpr int kFromChunksBefore = -2;

// The working values of a piece, which does not know the values before it.
struct ChunkValues {
  EarliestDate firstDate;
  DateText dateText;
  TimeText timeText;
  int baudCode = kFromChunksBefore;
  int node = kFromChunksBefore;
  Text<3> eventWord;
  bool dateSet = false;
  // Until a time sets it, the hour is the incoming one plus hourStep: a
  // number of kHourStep, or kHourOutOfRange for 24 and more, which counts in
  // no hour.
  bool hourSet = false;
  int hour = 0;
  int hourStep = 0;
  // Dated calls counted while a value was the incoming one.
  std::array<Counter, kHourSteps> pendingHours{};  // by hourStep / kHourStep
  Counter pendingBauds = 0;
  Counter pendingNodes = 0;
};

// The hour rule sets the hour from the time or adds steps to the one before;
// two trial hours tell which, so that the rule stays written once.
inline void stepHour(ChunkValues& work) {
  if (work.hourSet) return decodeHour(work.timeText, work.hour);
  int from0 = 0, from1 = 1;
  decodeHour(work.timeText, from0);
  decodeHour(work.timeText, from1);
  if (from0 == from1) {
    work.hourSet = true;
    work.hour = from0;
  } else {
    work.hourStep = std::min(work.hourStep + from0, kHourOutOfRange);
  }
}

// The rules count a dated call through this, found for ChunkValues by its
// namespace: the same counts as for WorkingValues, or pending ones.
inline void countDatedCall(CallStats& stats, ChunkValues& work) {
  work.firstDate.offer(work.dateText);
  work.dateSet = true;
  stepHour(work);
  if (work.hourSet) {
    if (work.hour < kHours) countOne(stats.hourCalls[work.hour]);
  } else if (work.hourStep < kHours) {
    countOne(work.pendingHours[work.hourStep / kHourStep]);
  }
  countOne(work.baudCode == kFromChunksBefore ? work.pendingBauds : stats.baudCalls[work.baudCode]);
  countOne(work.node == kFromChunksBefore ? work.pendingNodes : stats.nodeCalls[work.node]);
}

// The values that the pieces before pass on.
struct Incoming {
  int hour = kNoRecordYet;
  int baudCode = kNoRecordYet;
  int node = kNoRecordYet;
  DateText dateText;
  EarliestDate firstDate;
};

inline void addCounts(CallStats& into, const CallStats& from) {
  for (int h = 0; h < kHours; ++h) into.hourCalls[h] += from.hourCalls[h];
  for (int b = 0; b < kBaudCodes; ++b) into.baudCalls[b] += from.baudCalls[b];
  for (int n = 0; n <= kNodes; ++n) into.nodeCalls[n] += from.nodeCalls[n];
  into.totalCalls += from.totalCalls;
  for (const NamedCounter& event : kEventCounters) into.*event.field += from.*event.field;
}

// A piece's counts joined to those before it, with its pending calls settled
// by the incoming values, which then become the piece's own.
inline void join(CallStats& stats, Incoming& in, const CallStats& counts, const ChunkValues& v) {
  addCounts(stats, counts);
  if (in.hour >= 0) {
    for (int step = 0; step < kHourSteps; ++step) {
      if (in.hour + kHourStep * step < kHours)
        stats.hourCalls[in.hour + kHourStep * step] += v.pendingHours[step];
    }
  }
  if (in.baudCode >= 0) stats.baudCalls[in.baudCode] += v.pendingBauds;
  if (in.node >= 0) stats.nodeCalls[in.node] += v.pendingNodes;

  if (v.hourSet) {
    in.hour = v.hour;
  } else if (in.hour >= 0) {
    in.hour = std::min(in.hour + v.hourStep, kHourOutOfRange);
  }
  if (v.baudCode != kFromChunksBefore) in.baudCode = v.baudCode;
  if (v.node != kFromChunksBefore) in.node = v.node;
  if (v.dateSet) in.dateText = v.dateText;
  in.firstDate.offer(v.firstDate);
}

}  // namespace orb::scan

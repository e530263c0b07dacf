#include "log/call_stats.h"

namespace orb {

void resetCallStats(CallStats& stats) {
  stats.hourCalls.fill(0);
  stats.baudCalls.fill(0);
  stats.nodeCalls.fill(0);
  for (Counter* event :
       {&stats.messagesEntered, &stats.exceededTime, &stats.doorBulletins, &stats.bulletinsRead,
        &stats.doorsExecuted, &stats.newUsers, &stats.wrongPasswords, &stats.droppedCarrier,
        &stats.keyboardTimeouts, &stats.lockedOutCalls, &stats.sysopPaged, &stats.filesUploaded,
        &stats.filesDownloaded}) {
    *event = 0;
  }
}

}  // namespace orb

/*
 * Turns the session's network counters and phase timings into the text of the statistics dump and
 * writes it to a file. GatherStatistics copies figures out of the session and its network socket
 * at one moment into a SessionStatistics value. StatisticsText formats that value line by line,
 * and WriteStatisticsFile stores the resulting text. The three run in that order, and the snapshot
 * passed between them is the only data they share.
 */
#include "battle/main/session_statistics.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "platform/kernel/clock.h"
#include "platform/kernel/file.h"
#include "platform/kernel/whole_file.h"

namespace {

// The format attribute lets the compiler check each call's arguments against its printf format
// string.
void AppendFormat(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

void AppendFormat(std::string& text, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  // vsnprintf returns the length the whole output would have had, so a longer line is cut to the
  // 255 characters that fit before the terminator: a 300-character result appends min(300, 255) =
  // 255. A negative or zero return appends nothing.
  if (length > 0) {
    text.append(line, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof(line) - 1));
  }
}

}  // namespace

std::string StatisticsText(const SessionStatistics& s) {
  const NetCounters& c = s.counters;
  std::string text = "Stat dump\n";
  // The network error text goes first, exactly as held, with no newline added after it.
  text += s.networkError;
  AppendFormat(text, "time %ds, cpu time %.2fs, sent %d bytes, rcvd %d bytes\n",
               static_cast<int>(s.seconds), s.processorSeconds, static_cast<int>(c.tcpBytesSent),
               static_cast<int>(c.tcpBytesReceived));
  AppendFormat(text, "%d selects (%dr/%dw ready)\n", static_cast<int>(c.selects),
               static_cast<int>(c.readablePumps), static_cast<int>(c.writablePumps));
  AppendFormat(text, "%d reads, %d EWOULDBLOCK\n", static_cast<int>(c.receiveSteps),
               static_cast<int>(c.receiveWouldBlocks));
  AppendFormat(text, "%d writes, %d truncated, %d EWOULDBLOCK\n", static_cast<int>(c.tcpSends),
               static_cast<int>(c.partialSends), static_cast<int>(c.sendWouldBlocks));
  // Guarded against zero sends: 3000 bytes over 12 sends prints 250.000000, and no sends prints 0.
  const double averageSend =
      c.tcpSends == 0 ? 0.0 : static_cast<double>(c.tcpBytesSent) / c.tcpSends;
  AppendFormat(text, "average send size: %f bytes\n", averageSend);
  AppendFormat(text, "maximum receives at once: %d\n", static_cast<int>(c.maxReceivesPerPump));
  for (std::size_t i = 0; i < kTimedPhases; ++i) {
    // Phases that never accumulated time get no row. Each printed row shows the phase index, the
    // integer average per frame and the phase's maximum.
    if (s.phaseSums[i] == 0) {
      continue;
    }
    const std::uint32_t average = s.frameCount == 0 ? 0 : s.phaseSums[i] / s.frameCount;
    AppendFormat(text, "%2d A%4d     M%4d\n", static_cast<int>(i), static_cast<int>(average),
                 static_cast<int>(s.phaseMaxima[i]));
  }
  AppendFormat(text, "Sock time Ave %d  Max %d\n", static_cast<int>(s.averagePumpInterval),
               static_cast<int>(s.longestPumpGap));
  return text;
}

SessionStatistics GatherStatistics(const CGameSession& session) {
  const CNetSocket& net = session.netSocket;
  SessionStatistics s;
  s.networkError = net.ErrorText();
  s.seconds = platform::CrtTime() - net.StartWallTime();
  // Scaling by 0.001 turns the clock difference into the seconds printed, so a difference of 2500
  // shows as 2.50s.
  s.processorSeconds = (platform::CrtClock() - net.StartProcessorTime()) * 0.001;
  s.counters = net.Counters();
  s.phaseSums = session.timing.sum;
  s.phaseMaxima = session.timing.largest;
  s.frameCount = session.timing.frameCount;
  s.averagePumpInterval = net.AveragePumpInterval();
  s.longestPumpGap = net.LongestPumpGap();
  return s;
}

void WriteStatisticsFile(const char* fileName, const std::string& text) {
  if (!platform::WriteWholeFileAtName(
          fileName, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()})) {
    std::fprintf(stderr, "cannot write %s: %s; the session's statistics are not kept\n", fileName,
                 platform::DescribeFileError(errno));
  }
}

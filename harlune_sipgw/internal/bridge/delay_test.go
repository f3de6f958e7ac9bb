package bridge

import (
	"encoding/binary"
	"fmt"
	"net"
	"net/netip"
	"sort"
	"sync"
	"testing"
	"time"
)

// The relay's delay is measured as one-way delay of 20 ms PCMU packets (12-byte RTP header,
// 160 bytes of audio) through the relay, against the same streams sent straight from one
// loopback socket to another at the same time; the difference is what the relay adds.
//
// The full run (10 calls for 30 s, then 1 call for comparison) is a manual command:
//
//	go test -run '^$' -bench RelayDelay -benchtime 1x ./internal/bridge
const (
	packetGap  = 20 * time.Millisecond
	packetSize = 12 + 160
)

type delayFigures struct {
	calls                 int
	sent, relayed, direct int
	relayP50, relayP99    time.Duration
	directP50, directP99  time.Duration
	addedP50, addedP99    time.Duration
	outOfOrder            int
}

func (f delayFigures) String() string {
	return fmt.Sprintf("%d calls: %d packets each way, relayed %d, direct %d, out of order %d; "+
		"relay p50 %v p99 %v, direct p50 %v p99 %v, added p50 %v p99 %v",
		f.calls, f.sent, f.relayed, f.direct, f.outOfOrder,
		f.relayP50, f.relayP99, f.directP50, f.directP99, f.addedP50, f.addedP99)
}

// stream sends packets from one socket to target and collects their delays at the receiver.
type delayStream struct {
	tx, rx *net.UDPConn
	target netip.AddrPort
	delays []time.Duration
	late   int
}

func openDelayStream(tb testing.TB) *delayStream {
	tx, err := net.ListenUDP("udp4", &net.UDPAddr{IP: net.IPv4(127, 0, 0, 1)})
	if err != nil {
		tb.Fatal(err)
	}
	rx, err := net.ListenUDP("udp4", &net.UDPAddr{IP: net.IPv4(127, 0, 0, 1)})
	if err != nil {
		tb.Fatal(err)
	}
	rx.SetReadBuffer(1 << 20)
	return &delayStream{tx: tx, rx: rx, target: rx.LocalAddr().(*net.UDPAddr).AddrPort()}
}

func (s *delayStream) close() { s.tx.Close(); s.rx.Close() }

func (s *delayStream) send(base time.Time, start time.Time, n int, ssrc uint32) {
	pkt := make([]byte, packetSize)
	pkt[0], pkt[1] = 0x80, 0 // RTP version 2, PCMU
	binary.BigEndian.PutUint32(pkt[8:], ssrc)
	for i := 0; i < n; i++ {
		time.Sleep(time.Until(start.Add(time.Duration(i) * packetGap)))
		binary.BigEndian.PutUint16(pkt[2:], uint16(i))
		binary.BigEndian.PutUint32(pkt[4:], uint32(i*160))
		binary.BigEndian.PutUint64(pkt[12:], uint64(time.Since(base)))
		s.tx.WriteToUDPAddrPort(pkt, s.target)
	}
}

func (s *delayStream) receive(base time.Time, n int, deadline time.Time) {
	buf := make([]byte, 2048)
	s.rx.SetReadDeadline(deadline)
	last := -1
	for len(s.delays) < n {
		m, err := s.rx.Read(buf)
		if err != nil {
			return
		}
		now := time.Since(base)
		if m != packetSize {
			continue
		}
		seq := int(binary.BigEndian.Uint16(buf[2:]))
		if seq <= last {
			s.late++
		}
		last = seq
		s.delays = append(s.delays, now-time.Duration(binary.BigEndian.Uint64(buf[12:])))
	}
}

func percentile(d []time.Duration, p float64) time.Duration {
	if len(d) == 0 {
		return 0
	}
	sort.Slice(d, func(i, j int) bool { return d[i] < d[j] })
	return d[int(float64(len(d)-1)*p)]
}

// measureDelay runs calls relayed and calls direct streams side by side for dur.
func measureDelay(tb testing.TB, calls int, dur time.Duration) delayFigures {
	ports, _ := NewPorts(0, 0)
	loop := netip.MustParseAddr("127.0.0.1")
	var relayed, direct []*delayStream
	for i := 0; i < calls; i++ {
		r, err := ports.NewRelay(loop, loop)
		if err != nil {
			tb.Fatal(err)
		}
		defer r.Close()
		s := openDelayStream(tb)
		defer s.close()
		r.SetPeer(A, s.tx.LocalAddr().(*net.UDPAddr).AddrPort(), netip.AddrPort{})
		r.SetPeer(B, s.target, netip.AddrPort{})
		s.target = netip.AddrPortFrom(loop, uint16(r.Port(A)))
		relayed = append(relayed, s)
		d := openDelayStream(tb)
		defer d.close()
		direct = append(direct, d)
	}
	n := int(dur / packetGap)
	base := time.Now()
	start := base.Add(50 * time.Millisecond)
	deadline := start.Add(dur + 2*time.Second)
	var wg sync.WaitGroup
	for i := 0; i < calls; i++ {
		// calls start spread over one packet gap, as real calls do
		at := start.Add(time.Duration(i) * packetGap / time.Duration(calls))
		for _, s := range []*delayStream{relayed[i], direct[i]} {
			s := s
			wg.Add(2)
			go func() { defer wg.Done(); s.receive(base, n, deadline) }()
			go func(ssrc uint32) { defer wg.Done(); s.send(base, at, n, ssrc) }(uint32(i))
		}
	}
	wg.Wait()
	f := delayFigures{calls: calls, sent: n * calls}
	var rd, dd []time.Duration
	for i := 0; i < calls; i++ {
		rd = append(rd, relayed[i].delays...)
		dd = append(dd, direct[i].delays...)
		f.outOfOrder += relayed[i].late
	}
	f.relayed, f.direct = len(rd), len(dd)
	f.relayP50, f.relayP99 = percentile(rd, 0.5), percentile(rd, 0.99)
	f.directP50, f.directP99 = percentile(dd, 0.5), percentile(dd, 0.99)
	f.addedP50, f.addedP99 = f.relayP50-f.directP50, f.relayP99-f.directP99
	return f
}

// delayProblem says what is wrong with the figures, or "". The 99th percentile of a short run
// on a busy machine measures its scheduler rather than the relay, so it is judged in the full
// run only; under the race detector only loss and order are.
func delayProblem(f delayFigures, judgeTail bool) string {
	switch {
	case f.relayed != f.sent || f.outOfOrder != 0:
		return "lost or reordered packets"
	case raceDetector:
		return ""
	case f.addedP50 > 500*time.Microsecond || (judgeTail && f.addedP99 > 2*time.Millisecond):
		return "relay too slow"
	}
	return ""
}

// A short run for the test suite; the benchmark below is the full one. Loss fails at once; the
// delay may take three runs, as other tests running meanwhile can stall any one of them.
func TestRelayAddsLittleDelayForTenCalls(t *testing.T) {
	for attempt := 1; ; attempt++ {
		f := measureDelay(t, 10, 3*time.Second)
		t.Log(f)
		problem := delayProblem(f, false)
		if problem == "" {
			return
		}
		if f.relayed != f.sent || f.outOfOrder != 0 || attempt == 3 {
			t.Fatalf("%s: %v", problem, f)
		}
	}
}

func BenchmarkRelayDelay(b *testing.B) {
	for _, calls := range []int{10, 1} {
		b.Run(fmt.Sprintf("calls=%d", calls), func(b *testing.B) {
			for i := 0; i < b.N; i++ {
				f := measureDelay(b, calls, 30*time.Second)
				fmt.Println(f)
				b.ReportMetric(float64(f.addedP50.Microseconds()), "added-p50-µs")
				b.ReportMetric(float64(f.addedP99.Microseconds()), "added-p99-µs")
				if problem := delayProblem(f, true); problem != "" {
					b.Errorf("%s: %v", problem, f)
				}
			}
		})
	}
}

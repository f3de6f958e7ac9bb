package bridge

import (
	"bytes"
	"net"
	"net/netip"
	"testing"
	"time"
)

var loopback = netip.MustParseAddr("127.0.0.1")

func udpAt(t *testing.T, ip string) *net.UDPConn {
	t.Helper()
	c, err := net.ListenUDP("udp4", net.UDPAddrFromAddrPort(netip.AddrPortFrom(netip.MustParseAddr(ip), 0)))
	if err != nil {
		t.Fatal(err)
	}
	t.Cleanup(func() { c.Close() })
	return c
}

func addrOf(c *net.UDPConn) netip.AddrPort { return c.LocalAddr().(*net.UDPAddr).AddrPort() }

func newRelay(t *testing.T) *Relay {
	t.Helper()
	ports, _ := NewPorts(0, 0)
	r, err := ports.NewRelay(loopback, loopback)
	if err != nil {
		t.Fatal(err)
	}
	t.Cleanup(r.Close)
	return r
}

// joinedRelay is a relay whose legs negotiated the peers a and b.
func joinedRelay(t *testing.T) (*Relay, *net.UDPConn, *net.UDPConn) {
	t.Helper()
	r := newRelay(t)
	a, b := udpAt(t, "127.0.0.1"), udpAt(t, "127.0.0.1")
	r.SetPeer(A, addrOf(a), netip.AddrPort{})
	r.SetPeer(B, addrOf(b), netip.AddrPort{})
	return r, a, b
}

func relayAddr(r *Relay, s Side, rtcp bool) netip.AddrPort {
	p := r.Port(s)
	if rtcp {
		p++
	}
	return netip.AddrPortFrom(loopback, uint16(p))
}

func send(t *testing.T, c *net.UDPConn, to netip.AddrPort, payload string) {
	t.Helper()
	if _, err := c.WriteToUDPAddrPort([]byte(payload), to); err != nil {
		t.Fatal(err)
	}
}

// recv returns the next datagram and its source, failing after a second.
func recv(t *testing.T, c *net.UDPConn) (string, netip.AddrPort) {
	t.Helper()
	buf := make([]byte, 2048)
	c.SetReadDeadline(time.Now().Add(time.Second))
	n, from, err := c.ReadFromUDPAddrPort(buf)
	if err != nil {
		t.Fatalf("nothing relayed: %v", err)
	}
	return string(buf[:n]), from
}

func TestRelayCarriesBothWaysFromRelayPorts(t *testing.T) {
	for _, rtcp := range []bool{false, true} {
		r := newRelay(t)
		a, b := udpAt(t, "127.0.0.1"), udpAt(t, "127.0.0.1")
		aRTP, bRTP := addrOf(a), addrOf(b)
		if rtcp { // the peers' RTCP ports are named explicitly here
			r.SetPeer(A, netip.AddrPortFrom(loopback, 9), aRTP)
			r.SetPeer(B, netip.AddrPortFrom(loopback, 9), bRTP)
		} else {
			r.SetPeer(A, aRTP, netip.AddrPort{})
			r.SetPeer(B, bRTP, netip.AddrPort{})
		}
		send(t, a, relayAddr(r, A, rtcp), "to b")
		if got, from := recv(t, b); got != "to b" || from != relayAddr(r, B, rtcp) {
			t.Fatalf("rtcp=%v: b got %q from %v", rtcp, got, from)
		}
		send(t, b, relayAddr(r, B, rtcp), "to a")
		if got, from := recv(t, a); got != "to a" || from != relayAddr(r, A, rtcp) {
			t.Fatalf("rtcp=%v: a got %q from %v", rtcp, got, from)
		}
	}
}

func TestRelayDropsWhatTheNegotiatedPeerDidNotSend(t *testing.T) {
	cases := []struct {
		name string
		// setup returns the sender of the unwanted packet; a and b are the negotiated peers
		setup func(t *testing.T, r *Relay, a, b *net.UDPConn) *net.UDPConn
	}{
		{"another host", func(t *testing.T, r *Relay, a, b *net.UDPConn) *net.UDPConn {
			return udpAt(t, "127.0.0.2")
		}},
		{"another port after the peer latched", func(t *testing.T, r *Relay, a, b *net.UDPConn) *net.UDPConn {
			send(t, a, relayAddr(r, A, false), "first")
			recv(t, b)
			return udpAt(t, "127.0.0.1")
		}},
		{"a second NAT port after one latched", func(t *testing.T, r *Relay, a, b *net.UDPConn) *net.UDPConn {
			nat := udpAt(t, "127.0.0.1")
			send(t, nat, relayAddr(r, A, false), "first")
			recv(t, b)
			return udpAt(t, "127.0.0.1")
		}},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			r, a, b := joinedRelay(t)
			stranger := c.setup(t, r, a, b)
			_, before := r.Stats()
			send(t, stranger, relayAddr(r, A, false), "injected")
			send(t, a, relayAddr(r, A, false), "genuine")
			// Both packets reach the same socket in order, so the genuine one coming first
			// proves the other was not relayed.
			if got, _ := recv(t, b); got != "genuine" {
				t.Fatalf("b got %q", got)
			}
			if _, dropped := r.Stats(); dropped != before+1 {
				t.Fatalf("dropped %d, want %d", dropped, before+1)
			}
		})
	}
}

func TestRelayDropsUntilBothPeersAreKnown(t *testing.T) {
	r := newRelay(t)
	a, b := udpAt(t, "127.0.0.1"), udpAt(t, "127.0.0.1")
	send(t, a, relayAddr(r, A, false), "no peers yet")
	waitDropped(t, r, 1)
	r.SetPeer(A, addrOf(a), netip.AddrPort{})
	send(t, a, relayAddr(r, A, false), "no b yet")
	waitDropped(t, r, 2)
	r.SetPeer(B, addrOf(b), netip.AddrPort{})
	send(t, a, relayAddr(r, A, false), "now")
	if got, _ := recv(t, b); got != "now" {
		t.Fatalf("b got %q", got)
	}
	// The relay counts a packet once its write returns, which may be after b has read it.
	waitForwarded(t, r, 1)
	if fwd, dropped := r.Stats(); fwd != 1 || dropped != 2 {
		t.Fatalf("forwarded %d dropped %d", fwd, dropped)
	}
}

// waitForwarded waits until the relay has counted n packets forwarded.
func waitForwarded(t *testing.T, r *Relay, n uint64) {
	t.Helper()
	for end := time.Now().Add(time.Second); time.Now().Before(end); time.Sleep(time.Millisecond) {
		if f, _ := r.Stats(); f >= n {
			return
		}
	}
	t.Fatalf("packet %d not counted as forwarded", n)
}

// waitDropped waits until the relay has dropped n packets (its goroutines run on their own).
func waitDropped(t *testing.T, r *Relay, n uint64) {
	t.Helper()
	for end := time.Now().Add(time.Second); time.Now().Before(end); time.Sleep(time.Millisecond) {
		if _, d := r.Stats(); d >= n {
			return
		}
	}
	t.Fatalf("packet %d not dropped", n)
}

func TestRelayAnswersALatchedNATPortAndLatchesBackToTheNegotiatedOne(t *testing.T) {
	r, a, b := joinedRelay(t)
	nat := udpAt(t, "127.0.0.1")
	send(t, nat, relayAddr(r, A, false), "via nat")
	recv(t, b)
	send(t, b, relayAddr(r, B, false), "reply 1")
	if got, _ := recv(t, nat); got != "reply 1" {
		t.Fatalf("nat got %q", got)
	}
	send(t, a, relayAddr(r, A, false), "direct")
	recv(t, b)
	send(t, b, relayAddr(r, B, false), "reply 2")
	if got, _ := recv(t, a); got != "reply 2" {
		t.Fatalf("a got %q", got)
	}
}

func TestSetPeerOnHoldKeepsThePeerAndANewOfferResetsTheLatch(t *testing.T) {
	r, a, b := joinedRelay(t)
	a2 := udpAt(t, "127.0.0.1")
	r.SetPeer(B, netip.MustParseAddrPort("0.0.0.0:0"), netip.AddrPort{})
	send(t, a, relayAddr(r, A, false), "still b")
	if got, _ := recv(t, b); got != "still b" {
		t.Fatalf("b got %q", got)
	}
	r.SetPeer(A, addrOf(a2), netip.AddrPort{}) // a re-INVITE moved the media
	send(t, a2, relayAddr(r, A, false), "moved")
	if got, _ := recv(t, b); got != "moved" {
		t.Fatalf("b got %q", got)
	}
}

func TestLargePacketsPassWhole(t *testing.T) {
	r, a, b := joinedRelay(t)
	big := string(bytes.Repeat([]byte{0xab}, 1400))
	send(t, a, relayAddr(r, A, false), big)
	if got, _ := recv(t, b); got != big {
		t.Fatalf("got %d bytes", len(got))
	}
}

func TestPortsComeInEvenPairsFromTheRangeAndAreReleased(t *testing.T) {
	ports, err := NewPorts(41001, 41008) // pairs 41002, 41004, 41006 fit
	if err != nil {
		t.Fatal(err)
	}
	var relays []*Relay
	r1, err := ports.NewRelay(loopback, loopback)
	if err != nil {
		t.Fatal(err)
	}
	relays = append(relays, r1)
	if r1.Port(A)%2 != 0 || r1.Port(A) < 41002 || r1.Port(B) > 41007 {
		t.Fatalf("ports %d %d", r1.Port(A), r1.Port(B))
	}
	// Three pairs hold only one relay and a half: the second fails and gives back its pair.
	if _, err := ports.NewRelay(loopback, loopback); err == nil {
		t.Fatal("expected the range to run out")
	}
	r1.Close()
	r2, err := ports.NewRelay(loopback, loopback)
	if err != nil {
		t.Fatalf("ports not released: %v", err)
	}
	r2.Close()
	if _, err := NewPorts(70000, 70010); err == nil {
		t.Fatal("range above 65535 accepted")
	}
}

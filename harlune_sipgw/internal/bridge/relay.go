// Package bridge relays a call's RTP and RTCP between its two legs. Each leg has its own
// port pair; a leg only takes packets from the peer its SDP named, so nobody else can inject
// audio into a call or use the relay to reach a third address.
package bridge

import (
	"errors"
	"net"
	"net/netip"
	"sync"
	"sync/atomic"
)

// Side names the two legs of a call.
type Side int

const (
	A Side = 0 // the provider's side (or the caller's)
	B Side = 1 // the media server's side (or the callee's)
)

func (s Side) other() Side { return 1 - s }

// peer is where one stream (RTP or RTCP) of a leg is sent and whose packets are accepted.
type peer struct {
	negotiated netip.AddrPort // from SDP
	latched    netip.AddrPort // the source actually seen; zero until the first packet
}

type stream struct {
	conn *net.UDPConn
	peer atomic.Pointer[peer]
}

type leg struct {
	rtp, rtcp stream
}

// Relay carries one call's media between leg A and leg B.
type Relay struct {
	legs      [2]leg
	forwarded atomic.Uint64
	dropped   atomic.Uint64
	wg        sync.WaitGroup
	closeOnce sync.Once
}

// NewRelay opens a port pair for each leg: leg A on aIP, leg B on bIP.
func (p *Ports) NewRelay(aIP, bIP netip.Addr) (*Relay, error) {
	r := &Relay{}
	for s, ip := range []netip.Addr{aIP, bIP} {
		rtp, rtcp, err := p.pair(ip)
		if err != nil {
			r.closeConns()
			return nil, err
		}
		r.legs[s].rtp.conn, r.legs[s].rtcp.conn = rtp, rtcp
	}
	for s := range r.legs {
		r.wg.Add(2)
		go r.pump(Side(s), false)
		go r.pump(Side(s), true)
	}
	return r, nil
}

// Port is the RTP port of a leg (RTCP is the next one), as written into that leg's SDP.
func (r *Relay) Port(s Side) int {
	return r.legs[s].rtp.conn.LocalAddr().(*net.UDPAddr).Port
}

// SetPeer records the RTP address a leg's SDP negotiated; RTCP is expected one port above
// unless rtcp is valid. An unspecified address (call on hold) keeps the current peer.
func (r *Relay) SetPeer(s Side, rtp, rtcp netip.AddrPort) {
	if !rtp.IsValid() || rtp.Addr().IsUnspecified() || rtp.Port() == 0 {
		return
	}
	rtp = netip.AddrPortFrom(rtp.Addr().Unmap(), rtp.Port())
	if !rtcp.IsValid() || rtcp.Port() == 0 {
		rtcp = netip.AddrPortFrom(rtp.Addr(), rtp.Port()+1)
	}
	rtcp = netip.AddrPortFrom(rtcp.Addr().Unmap(), rtcp.Port())
	r.legs[s].rtp.peer.Store(&peer{negotiated: rtp})
	r.legs[s].rtcp.peer.Store(&peer{negotiated: rtcp})
}

// Stats counts packets relayed and packets dropped (unknown source or no peer yet).
func (r *Relay) Stats() (forwarded, dropped uint64) {
	return r.forwarded.Load(), r.dropped.Load()
}

// Close releases the ports and waits until the relay's goroutines have ended.
func (r *Relay) Close() {
	r.closeOnce.Do(r.closeConns)
	r.wg.Wait()
}

func (r *Relay) closeConns() {
	for i := range r.legs {
		for _, c := range []*net.UDPConn{r.legs[i].rtp.conn, r.legs[i].rtcp.conn} {
			if c != nil {
				c.Close()
			}
		}
	}
}

func (r *Relay) pump(s Side, rtcp bool) {
	defer r.wg.Done()
	in, out := &r.legs[s].rtp, &r.legs[s.other()].rtp
	if rtcp {
		in, out = &r.legs[s].rtcp, &r.legs[s.other()].rtcp
	}
	buf := make([]byte, 2048)
	for {
		n, src, err := in.conn.ReadFromUDPAddrPort(buf)
		if err != nil {
			if isClosed(err) {
				return
			}
			continue // ICMP errors and the like: keep the call going
		}
		if !accept(in, netip.AddrPortFrom(src.Addr().Unmap(), src.Port())) {
			r.dropped.Add(1)
			continue
		}
		dst := out.peer.Load()
		if dst == nil {
			r.dropped.Add(1)
			continue
		}
		if _, err := out.conn.WriteToUDPAddrPort(buf[:n], dst.target()); err != nil && isClosed(err) {
			return
		}
		r.forwarded.Add(1)
	}
}

// accept allows the negotiated source, or another port of the negotiated host (a NAT that
// rewrites ports) latched by the first packet; once a source is latched no other port of
// that host is taken, except the negotiated one itself, which latches back.
func accept(st *stream, src netip.AddrPort) bool {
	p := st.peer.Load()
	if p == nil {
		return false
	}
	if src == p.latched {
		return true
	}
	if src != p.negotiated && (src.Addr() != p.negotiated.Addr() || p.latched.IsValid()) {
		return false
	}
	// Only this stream's reading goroutine latches; SetPeer replaces the whole value, which
	// then wins over this swap.
	st.peer.CompareAndSwap(p, &peer{negotiated: p.negotiated, latched: src})
	return true
}

// target is where packets to this peer go: the latched source when one was seen (symmetric RTP).
func (p *peer) target() netip.AddrPort {
	if p.latched.IsValid() {
		return p.latched
	}
	return p.negotiated
}

func isClosed(err error) bool {
	return errors.Is(err, net.ErrClosed)
}

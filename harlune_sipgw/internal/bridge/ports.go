package bridge

import (
	"errors"
	"fmt"
	"net"
	"net/netip"
	"sync"
)

// Ports hands out UDP port pairs (an even RTP port and the odd RTCP port above it).
// With an empty range the system picks the ports.
type Ports struct {
	mu     sync.Mutex
	lo, hi int
	next   int
}

// NewPorts uses ports lo..hi (both inclusive); lo == 0 lets the system choose.
func NewPorts(lo, hi int) (*Ports, error) {
	if lo != 0 && (lo < 1024 || hi > 65535 || hi-lo < 1) {
		return nil, fmt.Errorf("bad media port range %d-%d", lo, hi)
	}
	lo += lo & 1 // RTP ports are even
	return &Ports{lo: lo, hi: hi, next: lo}, nil
}

var errNoPorts = errors.New("no free media ports")

func (p *Ports) pair(ip netip.Addr) (rtp, rtcp *net.UDPConn, err error) {
	if p.lo == 0 {
		return systemPair(ip)
	}
	p.mu.Lock()
	defer p.mu.Unlock()
	span := (p.hi - p.lo + 1) / 2
	for i := 0; i < span; i++ {
		port := p.next
		p.next += 2
		if p.next+1 > p.hi {
			p.next = p.lo
		}
		if rtp, rtcp, err = bindPair(ip, port); err == nil {
			return rtp, rtcp, nil
		}
	}
	return nil, nil, errNoPorts
}

// systemPair asks for any port and keeps it when it is even and its neighbour is free.
func systemPair(ip netip.Addr) (*net.UDPConn, *net.UDPConn, error) {
	for i := 0; i < 64; i++ {
		c, err := net.ListenUDP(network(ip), net.UDPAddrFromAddrPort(netip.AddrPortFrom(ip, 0)))
		if err != nil {
			return nil, nil, err
		}
		port := int(c.LocalAddr().(*net.UDPAddr).Port)
		if port&1 == 0 && port < 65535 {
			if r, err := net.ListenUDP(network(ip), net.UDPAddrFromAddrPort(netip.AddrPortFrom(ip, uint16(port+1)))); err == nil {
				return c, r, nil
			}
		}
		c.Close()
	}
	return nil, nil, errNoPorts
}

func bindPair(ip netip.Addr, port int) (*net.UDPConn, *net.UDPConn, error) {
	a, err := net.ListenUDP(network(ip), net.UDPAddrFromAddrPort(netip.AddrPortFrom(ip, uint16(port))))
	if err != nil {
		return nil, nil, err
	}
	b, err := net.ListenUDP(network(ip), net.UDPAddrFromAddrPort(netip.AddrPortFrom(ip, uint16(port+1))))
	if err != nil {
		a.Close()
		return nil, nil, err
	}
	return a, b, nil
}

func network(ip netip.Addr) string {
	if ip.Is4() {
		return "udp4"
	}
	return "udp6"
}

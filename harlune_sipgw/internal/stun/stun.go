// Package stun finds the public address of a UDP socket with a STUN binding request (RFC 5389).
package stun

import (
	"context"
	"crypto/rand"
	"encoding/binary"
	"errors"
	"net"
	"sync"
	"time"
)

const (
	magicCookie     = 0x2112A442
	bindingRequest  = 0x0001
	bindingSuccess  = 0x0101
	attrMapped      = 0x0001
	attrXorMapped   = 0x0020
	headerLen       = 20
	maxAttrsToParse = 32
)

// IsMessage tells a STUN packet from SIP text on a shared socket.
func IsMessage(b []byte) bool {
	return len(b) >= headerLen && b[0]&0xC0 == 0 && binary.BigEndian.Uint32(b[4:8]) == magicCookie
}

// Request builds a binding request and returns it with its transaction id.
func Request() ([]byte, [12]byte) {
	var id [12]byte
	if _, err := rand.Read(id[:]); err != nil {
		panic("no random source: " + err.Error())
	}
	b := make([]byte, headerLen)
	binary.BigEndian.PutUint16(b[0:2], bindingRequest)
	binary.BigEndian.PutUint32(b[4:8], magicCookie)
	copy(b[8:20], id[:])
	return b, id
}

// ParseResponse reads a binding success response: its transaction id and the mapped address.
func ParseResponse(b []byte) ([12]byte, *net.UDPAddr, error) {
	var id [12]byte
	if !IsMessage(b) || binary.BigEndian.Uint16(b[0:2]) != bindingSuccess {
		return id, nil, errors.New("not a STUN binding success")
	}
	length := int(binary.BigEndian.Uint16(b[2:4]))
	if length%4 != 0 || headerLen+length > len(b) {
		return id, nil, errors.New("bad STUN length")
	}
	copy(id[:], b[8:20])
	attrs := b[headerLen : headerLen+length]
	var mapped *net.UDPAddr
	for n := 0; len(attrs) >= 4 && n < maxAttrsToParse; n++ {
		typ := binary.BigEndian.Uint16(attrs[0:2])
		alen := int(binary.BigEndian.Uint16(attrs[2:4]))
		if 4+alen > len(attrs) {
			return id, nil, errors.New("bad STUN attribute")
		}
		val := attrs[4 : 4+alen]
		switch typ {
		case attrXorMapped:
			if a := address(val, true, b[4:20]); a != nil {
				return id, a, nil
			}
		case attrMapped:
			mapped = address(val, false, nil)
		}
		next := 4 + (alen+3)/4*4
		if next > len(attrs) {
			break
		}
		attrs = attrs[next:]
	}
	if mapped == nil {
		return id, nil, errors.New("no mapped address in the STUN answer")
	}
	return id, mapped, nil
}

// address reads a (XOR-)MAPPED-ADDRESS value; key is the cookie and transaction id for the XOR form.
func address(v []byte, xor bool, key []byte) *net.UDPAddr {
	if len(v) < 4 {
		return nil
	}
	family, port := v[1], binary.BigEndian.Uint16(v[2:4])
	var ip net.IP
	switch {
	case family == 1 && len(v) == 8:
		ip = append(net.IP(nil), v[4:8]...)
	case family == 2 && len(v) == 20:
		ip = append(net.IP(nil), v[4:20]...)
	default:
		return nil
	}
	if xor {
		port ^= uint16(magicCookie >> 16)
		for i := range ip {
			ip[i] ^= key[i]
		}
	}
	return &net.UDPAddr{IP: ip, Port: int(port)}
}

// Client sends binding requests through a shared socket and is fed the answers by the socket's reader.
type Client struct {
	Send func(b []byte, to net.Addr) error

	mu      sync.Mutex
	waiting map[[12]byte]chan *net.UDPAddr
}

// Handle takes a packet read from the socket; true when it was a STUN answer this client waited for.
func (c *Client) Handle(b []byte) bool {
	id, addr, err := ParseResponse(b)
	if err != nil {
		return false
	}
	c.mu.Lock()
	ch, ok := c.waiting[id]
	delete(c.waiting, id)
	c.mu.Unlock()
	if ok {
		ch <- addr
	}
	return ok
}

// Discover asks server (host:port) for the socket's public address, sending the request again with growing
// gaps until ctx ends.
func (c *Client) Discover(ctx context.Context, server string) (*net.UDPAddr, error) {
	to, err := net.ResolveUDPAddr("udp", server)
	if err != nil {
		return nil, err
	}
	req, id := Request()
	ch := make(chan *net.UDPAddr, 1)
	c.mu.Lock()
	if c.waiting == nil {
		c.waiting = map[[12]byte]chan *net.UDPAddr{}
	}
	c.waiting[id] = ch
	c.mu.Unlock()
	defer func() {
		c.mu.Lock()
		delete(c.waiting, id)
		c.mu.Unlock()
	}()
	gap := 250 * time.Millisecond
	for {
		if err := c.Send(req, to); err != nil {
			return nil, err
		}
		timer := time.NewTimer(gap)
		select {
		case a := <-ch:
			timer.Stop()
			return a, nil
		case <-ctx.Done():
			timer.Stop()
			return nil, ctx.Err()
		case <-timer.C:
			if gap < 2*time.Second {
				gap *= 2
			}
		}
	}
}

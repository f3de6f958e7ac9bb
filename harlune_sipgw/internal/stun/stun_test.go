package stun

import (
	"context"
	"encoding/binary"
	"net"
	"testing"
	"time"
)

// answer builds a binding success carrying addr, XORed or plain.
func answer(id [12]byte, addr *net.UDPAddr, xor bool) []byte {
	ip := addr.IP.To4()
	val := make([]byte, 8)
	val[1] = 1
	port := uint16(addr.Port)
	if xor {
		port ^= uint16(magicCookie >> 16)
	}
	binary.BigEndian.PutUint16(val[2:4], port)
	copy(val[4:], ip)
	b := make([]byte, headerLen, headerLen+12)
	binary.BigEndian.PutUint16(b[0:2], bindingSuccess)
	binary.BigEndian.PutUint32(b[4:8], magicCookie)
	copy(b[8:], id[:])
	if xor {
		for i := 0; i < 4; i++ {
			val[4+i] ^= b[4+i]
		}
	}
	typ := uint16(attrMapped)
	if xor {
		typ = attrXorMapped
	}
	attr := make([]byte, 4)
	binary.BigEndian.PutUint16(attr[0:2], typ)
	binary.BigEndian.PutUint16(attr[2:4], 8)
	b = append(append(b, attr...), val...)
	binary.BigEndian.PutUint16(b[2:4], uint16(len(b)-headerLen))
	return b
}

func TestParseResponse(t *testing.T) {
	_, id := Request()
	want := &net.UDPAddr{IP: net.IPv4(203, 0, 113, 9), Port: 40123}
	for _, xor := range []bool{true, false} {
		gotID, got, err := ParseResponse(answer(id, want, xor))
		if err != nil || gotID != id || !got.IP.Equal(want.IP) || got.Port != want.Port {
			t.Fatalf("xor %v: %v %v", xor, got, err)
		}
	}
	bad := answer(id, want, true)
	for name, b := range map[string][]byte{
		"short":      bad[:10],
		"cut":        bad[:len(bad)-4],
		"sip text":   []byte("SIP/2.0 200 OK\r\n\r\n......"),
		"bad length": append(append([]byte{}, bad[:2]...), append([]byte{0xff, 0xff}, bad[4:]...)...),
	} {
		if _, _, err := ParseResponse(b); err == nil {
			t.Errorf("%s: accepted", name)
		}
	}
}

func TestDiscoverResendsUntilAnswered(t *testing.T) {
	server, _ := net.ListenPacket("udp", "127.0.0.1:0")
	defer server.Close()
	conn, _ := net.ListenPacket("udp", "127.0.0.1:0")
	defer conn.Close()
	c := &Client{Send: func(b []byte, to net.Addr) error { _, err := conn.WriteTo(b, to); return err }}
	go func() {
		buf := make([]byte, 1500)
		n, from, _ := server.ReadFrom(buf) // the first request is lost
		_, _, _ = n, from, buf
		n, from, err := server.ReadFrom(buf)
		if err != nil {
			return
		}
		var id [12]byte
		copy(id[:], buf[8:20])
		_, _ = server.WriteTo(answer(id, from.(*net.UDPAddr), true), from)
	}()
	go func() {
		buf := make([]byte, 1500)
		for {
			n, _, err := conn.ReadFrom(buf)
			if err != nil {
				return
			}
			c.Handle(buf[:n])
		}
	}()
	ctx, cancel := context.WithTimeout(context.Background(), 5*time.Second)
	defer cancel()
	got, err := c.Discover(ctx, server.LocalAddr().String())
	if err != nil || got.Port != conn.LocalAddr().(*net.UDPAddr).Port {
		t.Fatalf("%v %v", got, err)
	}
}

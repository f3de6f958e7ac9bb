package bridge

import (
	"bytes"
	"errors"
	"net/netip"
	"strconv"
	"strings"
)

// Media is where a session description asks for its audio to be sent.
type Media struct {
	RTP  netip.AddrPort
	RTCP netip.AddrPort // zero unless an a=rtcp line names it
}

var (
	errNoAudio   = errors.New("sdp: no audio stream")
	errBadAudio  = errors.New("sdp: bad audio line")
	errNoAddress = errors.New("sdp: no connection address")
)

func sdpLines(body []byte) []string {
	lines := strings.Split(string(body), "\n")
	for i, l := range lines {
		lines[i] = strings.TrimRight(l, "\r")
	}
	for len(lines) > 0 && lines[len(lines)-1] == "" {
		lines = lines[:len(lines)-1]
	}
	return lines
}

// ParseSDP finds the first audio stream's address and ports.
func ParseSDP(body []byte) (Media, error) {
	var sessionAddr, mediaAddr netip.Addr
	var rtcpAddr netip.Addr
	rtcpPort := 0
	port := -1
	inAudio, seenAudio, anyMedia := false, false, false
	for _, l := range sdpLines(body) {
		switch {
		case strings.HasPrefix(l, "m="):
			anyMedia = true
			if seenAudio {
				inAudio = false
				break
			}
			f := strings.Fields(l[2:])
			if len(f) >= 1 && f[0] == "audio" {
				if len(f) < 3 {
					return Media{}, errBadAudio
				}
				p, err := strconv.Atoi(strings.SplitN(f[1], "/", 2)[0])
				if err != nil || p < 0 || p > 65535 {
					return Media{}, errBadAudio
				}
				port, inAudio, seenAudio = p, true, true
			} else {
				inAudio = false
			}
		case strings.HasPrefix(l, "c="):
			a, err := connAddr(l[2:])
			if err != nil {
				return Media{}, err
			}
			if !anyMedia {
				sessionAddr = a
			} else if inAudio {
				mediaAddr = a
			}
		case inAudio && strings.HasPrefix(l, "a=rtcp:"):
			rtcpAddr, rtcpPort = rtcpAttr(l[len("a=rtcp:"):])
		}
	}
	if !seenAudio {
		return Media{}, errNoAudio
	}
	addr := mediaAddr
	if !addr.IsValid() {
		addr = sessionAddr
	}
	if !addr.IsValid() {
		return Media{}, errNoAddress
	}
	m := Media{RTP: netip.AddrPortFrom(addr, uint16(port))}
	if rtcpPort > 0 {
		if !rtcpAddr.IsValid() || rtcpAddr.IsUnspecified() {
			rtcpAddr = addr
		}
		m.RTCP = netip.AddrPortFrom(rtcpAddr, uint16(rtcpPort))
	}
	return m, nil
}

// connAddr reads "IN IP4 192.0.2.1" (a multicast "/ttl" suffix is cut off).
func connAddr(v string) (netip.Addr, error) {
	f := strings.Fields(v)
	if len(f) < 3 || f[0] != "IN" || (f[1] != "IP4" && f[1] != "IP6") {
		return netip.Addr{}, errNoAddress
	}
	a, err := netip.ParseAddr(strings.SplitN(f[2], "/", 2)[0])
	if err != nil {
		return netip.Addr{}, errNoAddress
	}
	return a.Unmap(), nil
}

// rtcpAttr reads "53001" or "53001 IN IP4 192.0.2.1"; the address may be absent (zero),
// a bad port gives 0.
func rtcpAttr(v string) (netip.Addr, int) {
	f := strings.Fields(v)
	if len(f) == 0 {
		return netip.Addr{}, 0
	}
	p, err := strconv.Atoi(f[0])
	if err != nil || p <= 0 || p > 65535 {
		return netip.Addr{}, 0
	}
	var a netip.Addr
	if len(f) >= 4 {
		a, _ = connAddr(strings.Join(f[1:4], " "))
	}
	return a, p
}

// iceAttrs let the far end reach the other side's media past the relay: they are removed.
var iceAttrs = []string{"a=candidate:", "a=ice-", "a=end-of-candidates", "a=remote-candidates:", "a=rtcp:"}

// RewriteSDP points the first audio stream at the relay (ip, port), switches off other
// streams and removes what would lead around the relay.
func RewriteSDP(body []byte, ip netip.Addr, port int) ([]byte, error) {
	if _, err := ParseSDP(body); err != nil {
		return nil, err
	}
	family := "IP4"
	if !ip.Is4() {
		family = "IP6"
	}
	var out bytes.Buffer
	audioDone := false
	for _, l := range sdpLines(body) {
		switch {
		case strings.HasPrefix(l, "o="):
			if f := strings.Fields(l[2:]); len(f) == 6 {
				f[4], f[5] = family, ip.String()
				l = "o=" + strings.Join(f, " ")
			}
		case strings.HasPrefix(l, "c="):
			l = "c=IN " + family + " " + ip.String()
		case strings.HasPrefix(l, "m="):
			f := strings.Fields(l[2:])
			if len(f) > 1 && f[0] == "audio" && !audioDone {
				f[1], audioDone = strconv.Itoa(port), true
			} else if len(f) > 1 {
				f[1] = "0"
			}
			l = "m=" + strings.Join(f, " ")
		case hasAnyPrefix(l, iceAttrs):
			continue
		}
		out.WriteString(l)
		out.WriteString("\r\n")
	}
	return out.Bytes(), nil
}

func hasAnyPrefix(s string, prefixes []string) bool {
	for _, p := range prefixes {
		if strings.HasPrefix(s, p) {
			return true
		}
	}
	return false
}

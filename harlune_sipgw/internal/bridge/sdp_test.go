package bridge

import (
	"net/netip"
	"strings"
	"testing"
)

func sdp(lines ...string) []byte { return []byte(strings.Join(lines, "\r\n") + "\r\n") }

var offer = sdp(
	"v=0",
	"o=- 1 1 IN IP4 203.0.113.5",
	"s=-",
	"c=IN IP4 203.0.113.5",
	"t=0 0",
	"m=video 40000 RTP/AVP 96",
	"c=IN IP4 203.0.113.9",
	"m=audio 40002 RTP/AVP 0 101",
	"a=rtpmap:0 PCMU/8000",
	"a=rtcp:40013",
	"a=candidate:1 1 UDP 2130706431 10.0.0.7 40002 typ host",
	"a=ice-ufrag:abcd",
	"a=sendrecv",
)

func TestParseSDP(t *testing.T) {
	cases := []struct {
		name      string
		body      []byte
		rtp, rtcp string // empty rtp: an error is expected
	}{
		{"session address, video first", offer, "203.0.113.5:40002", "203.0.113.5:40013"},
		{"media address wins", sdp("v=0", "c=IN IP4 198.51.100.1", "m=audio 5004 RTP/AVP 0", "c=IN IP4 198.51.100.2"), "198.51.100.2:5004", ""},
		{"rtcp with its own address", sdp("c=IN IP4 198.51.100.1", "m=audio 5004 RTP/AVP 0", "a=rtcp:6000 IN IP4 198.51.100.3"), "198.51.100.1:5004", "198.51.100.3:6000"},
		{"bare LF lines and IPv6", []byte("v=0\nc=IN IP6 2001:db8::1\nm=audio 5004 RTP/AVP 0\n"), "[2001:db8::1]:5004", ""},
		{"hold address", sdp("c=IN IP4 0.0.0.0", "m=audio 5004 RTP/AVP 0"), "0.0.0.0:5004", ""},
		{"no audio", sdp("c=IN IP4 198.51.100.1", "m=video 5004 RTP/AVP 96"), "", ""},
		{"port too big", sdp("c=IN IP4 198.51.100.1", "m=audio 70000 RTP/AVP 0"), "", ""},
		{"port not a number", sdp("c=IN IP4 198.51.100.1", "m=audio x RTP/AVP 0"), "", ""},
		{"short audio line", sdp("c=IN IP4 198.51.100.1", "m=audio"), "", ""},
		{"no address", sdp("m=audio 5004 RTP/AVP 0"), "", ""},
		{"address of another stream only", sdp("m=video 1 RTP/AVP 96", "c=IN IP4 198.51.100.1", "m=audio 5004 RTP/AVP 0"), "", ""},
		{"bad address", sdp("c=IN IP4 example.com", "m=audio 5004 RTP/AVP 0"), "", ""},
		{"binary", []byte{0, 1, 2, 0xff, '\n', 'm', '='}, "", ""},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			m, err := ParseSDP(c.body)
			if c.rtp == "" {
				if err == nil {
					t.Fatalf("accepted: %+v", m)
				}
				return
			}
			if err != nil {
				t.Fatal(err)
			}
			if m.RTP.String() != c.rtp {
				t.Errorf("rtp %v, want %v", m.RTP, c.rtp)
			}
			if (c.rtcp == "" && m.RTCP.IsValid()) || (c.rtcp != "" && m.RTCP.String() != c.rtcp) {
				t.Errorf("rtcp %v, want %q", m.RTCP, c.rtcp)
			}
		})
	}
}

func TestRewriteSDPPointsAudioAtTheRelayOnly(t *testing.T) {
	out, err := RewriteSDP(offer, netip.MustParseAddr("127.0.0.1"), 30000)
	if err != nil {
		t.Fatal(err)
	}
	want := string(sdp(
		"v=0",
		"o=- 1 1 IN IP4 127.0.0.1",
		"s=-",
		"c=IN IP4 127.0.0.1",
		"t=0 0",
		"m=video 0 RTP/AVP 96",
		"c=IN IP4 127.0.0.1",
		"m=audio 30000 RTP/AVP 0 101",
		"a=rtpmap:0 PCMU/8000",
		"a=sendrecv",
	))
	if string(out) != want {
		t.Fatalf("got\n%s\nwant\n%s", out, want)
	}
	m, err := ParseSDP(out)
	if err != nil || m.RTP.String() != "127.0.0.1:30000" || m.RTCP.IsValid() {
		t.Fatalf("rewritten SDP reads %+v %v", m, err)
	}
	if _, err := RewriteSDP(sdp("m=video 1 RTP/AVP 96"), netip.MustParseAddr("127.0.0.1"), 1); err == nil {
		t.Fatal("SDP without audio rewritten")
	}
}

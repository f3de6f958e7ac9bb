package outbound

import (
	"context"
	"errors"
	"net/netip"
	"testing"

	"harlune/sipgw/internal/sipx"
)

func TestUserPartEscapesWhatCouldChangeTheMessage(t *testing.T) {
	cases := map[string]string{
		"+441632960999":      "+441632960999",
		"alice.b-c_d":        "alice.b-c_d",
		"x;transport=tcp":    "x%3Btransport=tcp",
		"a@evil.example":     "a%40evil.example",
		"b\r\nVia: injected": "b%0D%0AVia%3A%20injected",
		"c?Route=<sip:x>":    "c%3FRoute=%3Csip%3Ax%3E",
		"":                   "",
	}
	for in, want := range cases {
		if got := UserPart(in); got != want {
			t.Errorf("UserPart(%q) = %q, want %q", in, got, want)
		}
	}
}

func TestAccountTarget(t *testing.T) {
	resolve := func(_ context.Context, host string) (netip.Addr, error) {
		if host == "sip.provider.example" || host == "proxy.provider.example" {
			return netip.MustParseAddr("192.0.2.10"), nil
		}
		return netip.Addr{}, errors.New("no such host")
	}
	cases := []struct {
		name string
		acct Account
		want sipx.Target
		err  bool
	}{
		{"domain, default UDP port", Account{Domain: "sip.provider.example"}, sipx.Target{Transport: "udp", Addr: "192.0.2.10:5060", ServerName: "sip.provider.example"}, false},
		{"TLS default port", Account{Domain: "sip.provider.example", Transport: "TLS"}, sipx.Target{Transport: "tls", Addr: "192.0.2.10:5061", ServerName: "sip.provider.example"}, false},
		{"port given", Account{Domain: "198.51.100.4", Port: 5080, Transport: "tcp"}, sipx.Target{Transport: "tcp", Addr: "198.51.100.4:5080", ServerName: "198.51.100.4"}, false},
		{"outbound proxy wins", Account{Domain: "sip.provider.example", Port: 5080, OutboundProxy: "proxy.provider.example:5070"}, sipx.Target{Transport: "udp", Addr: "192.0.2.10:5070", ServerName: "proxy.provider.example"}, false},
		{"outbound proxy without port", Account{Domain: "x", OutboundProxy: "proxy.provider.example"}, sipx.Target{Transport: "udp", Addr: "192.0.2.10:5060", ServerName: "proxy.provider.example"}, false},
		{"unknown host", Account{Domain: "nowhere.example"}, sipx.Target{}, true},
		{"bad proxy port", Account{Domain: "x", OutboundProxy: "proxy.provider.example:99999"}, sipx.Target{}, true},
		{"no server", Account{}, sipx.Target{}, true},
	}
	for _, c := range cases {
		got, err := c.acct.Target(context.Background(), resolve)
		if (err != nil) != c.err || got != c.want {
			t.Errorf("%s: got %+v, %v", c.name, got, err)
		}
	}
}

func TestNewInviteCallsTheNumberAtTheProvider(t *testing.T) {
	a := Account{Number: "+441632960999", Domain: "sip.provider.example", Port: 5080, Username: "acct"}
	m := a.NewInvite("+441632960123", "cid", "tag1", "<sip:acct@192.0.2.1:5070>", []byte("v=0\r\n"))
	if m.RequestURI != "sip:+441632960123@sip.provider.example:5080" || m.Get("To") != "<"+m.RequestURI+">" {
		t.Errorf("request URI %q", m.RequestURI)
	}
	if m.Get("From") != "<sip:acct@sip.provider.example>;tag=tag1" || m.CallID() != "cid" || m.Get("Content-Type") != "application/sdp" {
		t.Errorf("INVITE:\n%s", m.Bytes())
	}
	if (Account{Username: "u"}).Creds().User != "u" || (Account{Username: "u", AuthUsername: "a"}).Creds().User != "a" {
		t.Error("credentials should use the auth user name when there is one")
	}
}

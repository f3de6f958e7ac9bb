package outbound

import (
	"context"
	"errors"
	"net"
	"net/netip"
	"strconv"
	"strings"
	"time"

	"harlune/sipgw/internal/sipx"
)

// Account is how calls are placed through one provider account.
type Account struct {
	Number        string // the line's own number, international form
	Domain        string // the provider's SIP server
	Port          int    // 0: 5060, or 5061 over TLS
	Transport     string // "udp", "tcp" or "tls"
	Username      string
	AuthUsername  string // when the provider signs in with a name other than Username
	Password      string
	OutboundProxy string // host or host:port; requests go there instead of Domain
}

// Creds are the account's digest credentials.
func (a Account) Creds() Creds {
	user := a.AuthUsername
	if user == "" {
		user = a.Username
	}
	return Creds{User: user, Password: a.Password}
}

func (a Account) transport() string {
	switch t := strings.ToLower(a.Transport); t {
	case "tcp", "tls":
		return t
	}
	return "udp"
}

// Resolver turns a host name into an IP address.
type Resolver func(ctx context.Context, host string) (netip.Addr, error)

// SystemResolver asks the system for the first IPv4 address of host (IPv6 when it has none).
func SystemResolver(ctx context.Context, host string) (netip.Addr, error) {
	addrs, err := net.DefaultResolver.LookupNetIP(ctx, "ip", host)
	if err != nil {
		return netip.Addr{}, err
	}
	for _, a := range addrs {
		if a.Unmap().Is4() {
			return a.Unmap(), nil
		}
	}
	if len(addrs) == 0 {
		return netip.Addr{}, errors.New("no address for " + host)
	}
	return addrs[0], nil
}

// Target is where the account's requests go: its outbound proxy, else its domain.
func (a Account) Target(ctx context.Context, resolve Resolver) (sipx.Target, error) {
	hostport := a.OutboundProxy
	port := 0
	if hostport == "" {
		hostport, port = a.Domain, a.Port
	}
	host := hostport
	if h, p, err := net.SplitHostPort(hostport); err == nil {
		n, err := strconv.Atoi(p)
		if err != nil || n < 1 || n > 65535 {
			return sipx.Target{}, errors.New("bad port in " + hostport)
		}
		host, port = h, n
	}
	if port == 0 {
		port = 5060
		if a.transport() == "tls" {
			port = 5061
		}
	}
	if host == "" {
		return sipx.Target{}, errors.New("the account has no SIP server")
	}
	ip, err := netip.ParseAddr(host)
	if err != nil {
		ctx, cancel := context.WithTimeout(ctx, 5*time.Second)
		defer cancel()
		if ip, err = resolve(ctx, host); err != nil {
			return sipx.Target{}, err
		}
	}
	return sipx.Target{Transport: a.transport(), Addr: netip.AddrPortFrom(ip, uint16(port)).String(), ServerName: host}, nil
}

// NewInvite builds the INVITE that calls number through the account; callID, fromTag and
// contact belong to the caller's dialog.
func (a Account) NewInvite(number, callID, fromTag, contact string, sdp []byte) *sipx.Message {
	domain := a.Domain
	if a.Port != 0 {
		domain = sipx.JoinHostPort(a.Domain, a.Port)
	}
	uri := "sip:" + UserPart(number) + "@" + domain
	m := sipx.NewRequest("INVITE", uri)
	m.Add("From", "<sip:"+UserPart(a.Username)+"@"+a.Domain+">;tag="+fromTag)
	m.Add("To", "<"+uri+">")
	m.Add("Call-ID", callID)
	m.Add("CSeq", "1 INVITE")
	m.Add("Contact", contact)
	if a.Number != "" {
		m.Add("P-Asserted-Identity", "<sip:"+UserPart(a.Number)+"@"+a.Domain+">")
	}
	m.Add("Allow", "INVITE, ACK, CANCEL, BYE, OPTIONS")
	m.Add("Content-Type", "application/sdp")
	m.Body = sdp
	return m
}

// UserPart writes text as a SIP user part: characters RFC 3261 allows there stay, all others
// (";", "?", "@", spaces, controls) are escaped, so outside text cannot add parameters or headers.
func UserPart(s string) string {
	const hex = "0123456789ABCDEF"
	var b strings.Builder
	for i := 0; i < len(s); i++ {
		c := s[i]
		if c >= 'a' && c <= 'z' || c >= 'A' && c <= 'Z' || c >= '0' && c <= '9' || strings.IndexByte("-_.!~*'()&=+$,/", c) >= 0 {
			b.WriteByte(c)
			continue
		}
		b.WriteByte('%')
		b.WriteByte(hex[c>>4])
		b.WriteByte(hex[c&15])
	}
	return b.String()
}

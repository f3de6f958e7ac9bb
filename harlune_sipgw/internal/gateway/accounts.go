package gateway

import (
	"context"
	"net/netip"

	"harlune/sipgw/internal/account"
	"harlune/sipgw/internal/dnscache"
	"harlune/sipgw/internal/outbound"
	"harlune/sipgw/internal/registrar"
)

// RegistrarLines gives the registrar's accounts to the call path: an account takes calls
// when its mode is "on" and it is signed in; providers call it at its registered contact,
// whose user part is the account id.
func RegistrarLines(reg *registrar.Registrar) Lines { return registrarLines{reg} }

type registrarLines struct{ reg *registrar.Registrar }

func (r registrarLines) Line(id string) (Line, bool) {
	a, ok := r.reg.Lookup(id)
	if !ok {
		return Line{}, false
	}
	return r.line(a), true
}

func (r registrarLines) All() []Line {
	accts := r.reg.Accounts()
	out := make([]Line, 0, len(accts))
	for _, a := range accts {
		out = append(out, r.line(a))
	}
	return out
}

func (r registrarLines) line(a account.Account) Line {
	st, _ := r.reg.Status(a.ID)
	return Line{
		ID: a.ID,
		Account: outbound.Account{Number: a.Number, Domain: a.Domain, Port: a.Port, Transport: a.Transport,
			Username: a.Username, AuthUsername: a.AuthUsername, Password: a.Password, OutboundProxy: a.OutboundProxy},
		TakesCalls:  a.Mode == "on" && st.State == account.Registered,
		ContactUser: a.ID,
	}
}

// DNSResolver looks provider names up through the gateway's DNS cache.
func DNSResolver(dns *dnscache.Resolver) outbound.Resolver {
	return func(ctx context.Context, host string) (netip.Addr, error) {
		ip, err := dns.LookupIP(ctx, host)
		if err != nil {
			return netip.Addr{}, err
		}
		return netip.ParseAddr(ip)
	}
}

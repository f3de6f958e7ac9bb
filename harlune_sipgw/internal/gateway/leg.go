package gateway

import (
	"strconv"
	"strings"

	"harlune/sipgw/internal/outbound"
	"harlune/sipgw/internal/sipx"
)

// leg is one side of a bridged call: a SIP dialog between the gateway and a peer.
type leg struct {
	tr   *sipx.Transport
	next sipx.Target // every request of the dialog goes here

	callID    string
	localTag  string
	localHdr  string // From of our requests
	remoteHdr string // To of our requests (with the peer's tag once known)
	target    string // request URI: the peer's Contact
	routes    []string
	cseq      uint32
	contact   string
	creds     outbound.Creds
	sdp       []byte // the session description this peer got from us
}

func (l *leg) key() string { return l.callID + "|" + l.localTag }

// request starts an in-dialog request; the caller holds the call's lock (cseq).
func (l *leg) request(method string) *sipx.Message {
	l.cseq++
	m := sipx.NewRequest(method, l.target)
	for _, r := range l.routes {
		m.Add("Route", r)
	}
	m.Add("From", l.localHdr)
	m.Add("To", l.remoteHdr)
	m.Add("Call-ID", l.callID)
	m.Add("CSeq", strconv.FormatUint(uint64(l.cseq), 10)+" "+method)
	return m
}

// contactURI is the URI inside a Contact header value.
func contactURI(v string) (string, bool) {
	vs := sipx.SplitList(v)
	if len(vs) == 0 {
		return "", false
	}
	a, err := sipx.ParseNameAddr(vs[0])
	if err != nil {
		return "", false
	}
	return a.URI.String(), true
}

// incomingLeg is the dialog of a request that called us, with our tag.
func incomingLeg(tr *sipx.Transport, req *sipx.Message, src sipx.Source, contact string) (*leg, bool) {
	target, ok := contactURI(req.Get("Contact"))
	if !ok {
		return nil, false
	}
	tag := sipx.RandomToken(6)
	n, _ := req.CSeq()
	return &leg{
		tr:        tr,
		next:      sipx.Target{Transport: src.Transport, Addr: src.Addr.String()},
		callID:    req.CallID(),
		localTag:  tag,
		localHdr:  req.Get("To") + ";tag=" + tag,
		remoteHdr: req.Get("From"),
		target:    target,
		routes:    req.Values("Record-Route"),
		cseq:      n + 1000, // our own numbering, apart from the peer's
		contact:   contact,
	}, true
}

// confirm completes an outgoing leg from the 2xx that answered our INVITE.
func (l *leg) confirm(inv, ok *sipx.Message) bool {
	target, found := contactURI(ok.Get("Contact"))
	if !found {
		return false
	}
	rr := ok.Values("Record-Route")
	routes := make([]string, len(rr))
	for i, r := range rr {
		routes[len(rr)-1-i] = r
	}
	n, _ := inv.CSeq()
	l.remoteHdr, l.target, l.routes, l.cseq = ok.Get("To"), target, routes, n
	return true
}

// ack acknowledges the 2xx of our INVITE; it is a new transaction sent straight to the peer.
func (l *leg) ack(inviteCSeq uint32) {
	m := sipx.NewRequest("ACK", l.target)
	host, port := l.tr.SentBy(l.next)
	via := sipx.Via{Transport: strings.ToUpper(l.next.Transport), Host: host, Port: port, Params: "branch=" + sipx.NewBranch() + ";rport"}
	m.Headers = append([]sipx.Header{{Name: "Via", Value: via.String()}}, m.Headers...)
	for _, r := range l.routes {
		m.Add("Route", r)
	}
	m.Add("From", l.localHdr)
	m.Add("To", l.remoteHdr)
	m.Add("Call-ID", l.callID)
	m.Add("CSeq", strconv.FormatUint(uint64(inviteCSeq), 10)+" ACK")
	l.tr.Send(m, l.next)
}

func hasToTag(m *sipx.Message) bool {
	to, err := sipx.ParseNameAddr(m.Get("To"))
	return err == nil && to.Param("tag") != ""
}

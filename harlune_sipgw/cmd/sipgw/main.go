// Command sipgw is the SIP gateway: it signs in to the business's phone providers and carries their calls
// to the local SIP service. Everything it needs comes from its HL_SIPGW_ environment variables.
package main

import (
	"context"
	"errors"
	"log"
	"net"
	"net/http"
	"os"
	"os/signal"
	"syscall"
	"time"

	"harlune/sipgw/internal/api"
	"harlune/sipgw/internal/bridge"
	"harlune/sipgw/internal/config"
	"harlune/sipgw/internal/dnscache"
	callpath "harlune/sipgw/internal/gateway"
	"harlune/sipgw/internal/outbound"
	"harlune/sipgw/internal/ratelimit"
	"harlune/sipgw/internal/registrar"
	"harlune/sipgw/internal/sipx"
	"harlune/sipgw/internal/store"
	"harlune/sipgw/internal/stun"
)

func main() {
	logger := log.New(os.Stderr, "sipgw: ", log.LstdFlags)
	cfg, err := config.FromEnv()
	if err != nil {
		logger.Fatalf("configuration: %v", err)
	}
	logger.Printf("starting: %s", cfg)

	accounts, err := store.New(cfg.StoreFile, cfg.StoreKey)
	if err != nil {
		logger.Fatalf("account store: %v", err)
	}
	saved, err := accounts.Load()
	if errors.Is(err, store.ErrUnreadable) {
		// Another key or a damaged file: keep it aside; the engine sends every account again anyway.
		aside, aerr := accounts.SetAside()
		if aerr != nil {
			logger.Fatalf("account store: %v", aerr)
		}
		logger.Printf("the account store could not be read with this key; kept it as %s and started empty", aside)
		saved = nil
	} else if err != nil {
		logger.Fatalf("account store: %v", err)
	}

	stunClient := &stun.Client{}
	transport := sipx.New(sipx.Options{
		Logger:  logger,
		Limiter: ratelimit.New(20, 40, 10000),
		Raw:     func(b []byte, _ net.Addr) bool { return stunClient.Handle(b) },
		Handler: nil, // set below, once the parts that answer requests exist
	})
	stunClient.Send = transport.WriteTo
	dns := dnscache.New()
	reg := registrar.New(transport, dns, logger)
	mediaPorts, _ := bridge.NewPorts(0, 0)
	calls := callpath.New(callpath.Options{
		Public: transport, Lines: callpath.RegistrarLines(reg), Ports: mediaPorts,
		MediaServer:  sipx.Target{Transport: cfg.LivekitTransport, Addr: cfg.LivekitAddr},
		MediaCreds:   outbound.Creds{User: cfg.LivekitUser, Password: cfg.LivekitPass},
		InternalUser: cfg.OutboundUser, InternalPass: cfg.OutboundPass,
		Resolve: callpath.DNSResolver(dns), Limiter: ratelimit.New(20, 40, 1000), Logger: logger,
	})
	transport.SetHandler(calls.HandleProvider)
	transport.OnStrayResponse(calls.HandleStrayResponse)
	if err := calls.ListenInternal(cfg.InternalListen); err != nil {
		logger.Fatalf("internal SIP listener on %s: %v", cfg.InternalListen, err)
	}
	if cfg.SIPUDP != "" {
		if err := transport.ListenUDP(cfg.SIPUDP); err != nil {
			logger.Fatalf("SIP over UDP on %s: %v", cfg.SIPUDP, err)
		}
	}
	if cfg.SIPTCP != "" {
		if err := transport.ListenTCP(cfg.SIPTCP); err != nil {
			logger.Fatalf("SIP over TCP on %s: %v", cfg.SIPTCP, err)
		}
	}

	stopStun := make(chan struct{})
	if cfg.STUNServer != "" && transport.UDPAddr() != nil {
		go keepPublicAddress(stunClient, transport, cfg.STUNServer, logger, stopStun)
	}

	for _, a := range saved {
		reg.Apply(a)
	}

	control, err := net.Listen("tcp", cfg.ControlListen)
	if err != nil {
		logger.Fatalf("control API on %s: %v", cfg.ControlListen, err)
	}
	apiServer := &api.Server{Token: cfg.ControlToken, Store: accounts, Registrar: reg, Logger: logger, TestTimeout: 35 * time.Second}
	server := apiServer.HTTPServer()
	go func() {
		if err := server.Serve(control); err != nil && !errors.Is(err, http.ErrServerClosed) {
			logger.Fatalf("control API: %v", err)
		}
	}()
	logger.Printf("ready: control API on %s, %d accounts", control.Addr(), len(saved))

	stop := make(chan os.Signal, 1)
	signal.Notify(stop, syscall.SIGTERM, syscall.SIGINT)
	<-stop
	logger.Printf("stopping")
	close(stopStun)
	ctx, cancel := context.WithTimeout(context.Background(), 4*time.Second)
	defer cancel()
	_ = server.Shutdown(ctx)
	calls.Close()
	reg.Close(ctx)
	transport.Close()
	logger.Printf("stopped")
}

// keepPublicAddress asks the STUN server for the SIP socket's public address at start and every ten
// minutes (NAT mappings change).
func keepPublicAddress(c *stun.Client, t *sipx.Transport, server string, logger *log.Logger, stop <-chan struct{}) {
	for {
		ctx, cancel := context.WithTimeout(context.Background(), 5*time.Second)
		addr, err := c.Discover(ctx, server)
		cancel()
		if err != nil {
			logger.Printf("public address: no answer from the STUN server %s: %v", server, err)
		} else if old := t.Public(); old == nil || old.String() != addr.String() {
			t.SetPublic(addr)
			logger.Printf("public address %s (STUN %s)", addr, server)
		}
		select {
		case <-stop:
			return
		case <-time.After(10 * time.Minute):
		}
	}
}
